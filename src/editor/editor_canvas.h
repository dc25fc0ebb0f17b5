#pragma once

#include <QGraphicsView>

namespace kakiro {

// The page canvas of the editor. It turns the pointer into canvas
// coordinates (scroll offset included) and routes it: left press, drag,
// release and double click, right click, motion without a button. The
// wheel: with Ctrl held a turn asks for a zoom step and never scrolls;
// without, for a scroll step. Everything is consumed here; keys are the
// tab's actions.
class EditorCanvas : public QGraphicsView {
    Q_OBJECT

public:
    EditorCanvas(QGraphicsScene* scene, QWidget* parent);

signals:
    void pressed(QPointF at, Qt::KeyboardModifiers modifiers);
    void dragged(QPointF at, Qt::KeyboardModifiers modifiers);
    void released(QPointF at);
    void double_clicked(QPointF at);
    void right_clicked(QPointF at);
    // The pointer moved with no button held.
    void hovered(QPointF at);
    // `away`: the wheel was turned away from the user (a positive delta);
    // `pointer`: where the pointer was, in viewport pixels.
    void wheel_zoom(bool away, QPointF pointer);
    void wheel_scroll(bool away);
    void resized();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointF canvas_point(const QMouseEvent* event) const;
};

}  // namespace kakiro
