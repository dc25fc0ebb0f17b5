#include "editor/editor_canvas.h"

#include <QWheelEvent>

#include "shell/colours.h"

namespace kakiro {

EditorCanvas::EditorCanvas(QGraphicsScene* scene, QWidget* parent) : QGraphicsView(scene, parent) {
    setBackgroundBrush(colour::GRAY80);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
}

void EditorCanvas::wheelEvent(QWheelEvent* event) {
    const bool away = event->angleDelta().y() > 0;
    if (event->modifiers().testFlag(Qt::ControlModifier))
        emit wheel_zoom(away);
    else
        emit wheel_scroll(away);
    event->accept();
}

}  // namespace kakiro
