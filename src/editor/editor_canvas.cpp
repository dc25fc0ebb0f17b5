#include "editor/editor_canvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "shell/colours.h"

namespace kakiro {

std::optional<EditorKey> editor_key(const QKeyEvent& event) {
    const Qt::KeyboardModifiers mods = event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const int key = event.key();
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier)) return key == Qt::Key_Z ? std::optional(EditorKey::Redo) : std::nullopt;
    if (mods == Qt::ControlModifier) {
        if (key == Qt::Key_Z) return EditorKey::Undo;
        if (key == Qt::Key_Y) return EditorKey::Redo;
        if (key == Qt::Key_S) return EditorKey::Save;
        return std::nullopt;
    }
    if (mods != Qt::NoModifier) return std::nullopt;
    switch (key) {
    case Qt::Key_Delete: return EditorKey::Delete;
    case Qt::Key_Up: return EditorKey::Up;
    case Qt::Key_Down: return EditorKey::Down;
    case Qt::Key_Left: return EditorKey::Left;
    case Qt::Key_Right: return EditorKey::Right;
    default: return std::nullopt;
    }
}

EditorCanvas::EditorCanvas(QGraphicsScene* scene, QWidget* parent) : QGraphicsView(scene, parent) {
    setBackgroundBrush(colour::GRAY80);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setMouseTracking(true);
    // Items are plain shapes that leave the painter as they found it.
    setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
}

// mapToScene adds the scroll offset.
QPointF EditorCanvas::canvas_point(const QMouseEvent* event) const {
    return mapToScene(event->position().toPoint());
}

void EditorCanvas::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) emit pressed(canvas_point(event), event->modifiers());
    if (event->button() == Qt::RightButton) emit right_clicked();
    event->accept();
}

void EditorCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() == Qt::NoButton) emit hovered(canvas_point(event));
    if (event->buttons().testFlag(Qt::LeftButton)) emit dragged(canvas_point(event));
    event->accept();
}

void EditorCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit released(canvas_point(event));
    event->accept();
}

// The second press of a double click goes here only, not to the press.
void EditorCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit double_clicked(canvas_point(event));
    event->accept();
}

void EditorCanvas::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        emit escaped();
        event->accept();
        return;
    }
    if (const std::optional<EditorKey> key = editor_key(*event)) {
        emit key_command(*key);
        event->accept();
        return;
    }
    QGraphicsView::keyPressEvent(event);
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
