/*
 * Translates mouse, wheel and resize events into signals that carry scene points. The mouse and
 * wheel handlers accept their events without calling the base class, so the view neither scrolls
 * by itself nor passes them to scene items. Only the resize goes through the base class first, so
 * listeners are told after the view has adjusted.
 */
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
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    // Without tracking, Qt sends move events only while a button is held, and hovered would never
    // fire.
    viewport()->setMouseTracking(true);
    // Items are plain shapes that leave the painter as they found it.
    setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
}

// mapToScene adds the scroll offset.
QPointF EditorCanvas::canvas_point(const QMouseEvent* event) const {
    return mapToScene(event->position().toPoint());
}

void EditorCanvas::mousePressEvent(QMouseEvent* event) {
    // The base handler is not called, so focus is taken here by hand.
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) emit pressed(canvas_point(event), event->modifiers());
    if (event->button() == Qt::RightButton) emit right_clicked(canvas_point(event));
    event->accept();
}

void EditorCanvas::mouseMoveEvent(QMouseEvent* event) {
    // A move event has no button of its own, so the held buttons are tested. A move with only the
    // right button down emits nothing.
    if (event->buttons() == Qt::NoButton) emit hovered(canvas_point(event));
    if (event->buttons().testFlag(Qt::LeftButton)) emit dragged(canvas_point(event), event->modifiers());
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

void EditorCanvas::wheelEvent(QWheelEvent* event) {
    const bool away = event->angleDelta().y() > 0;
    if (event->modifiers().testFlag(Qt::ControlModifier))
        emit wheel_zoom(away, event->position());
    else
        emit wheel_scroll(away);
    event->accept();
}

void EditorCanvas::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    emit resized();
}

}  // namespace kakiro
