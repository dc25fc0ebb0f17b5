#include "editor/editor_canvas.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include "shell/colours.h"

namespace kakiro {

EditorCanvas::EditorCanvas(QGraphicsScene* scene, QWidget* parent) : QGraphicsView(scene, parent) {
    setBackgroundBrush(colour::GRAY80);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setMouseTracking(true);
    // Items are plain shapes that leave the painter as they found it.
    setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
}

// Canvas coordinates include the scroll offset: mapToScene adds it.
void EditorCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() == Qt::NoButton) emit hovered(mapToScene(event->position().toPoint()));
    QGraphicsView::mouseMoveEvent(event);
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
