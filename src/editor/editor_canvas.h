#pragma once

#include <QGraphicsView>

namespace kakiro {

// The page canvas of the editor. It routes the wheel: with Ctrl held a
// turn asks for a zoom step and never scrolls; without, for a scroll step.
// Both are consumed here.
class EditorCanvas : public QGraphicsView {
    Q_OBJECT

public:
    EditorCanvas(QGraphicsScene* scene, QWidget* parent);

signals:
    // `away`: the wheel was turned away from the user (a positive delta).
    void wheel_zoom(bool away);
    void wheel_scroll(bool away);
    // The pointer moved with no button held; `at` in canvas coordinates.
    void hovered(QPointF at);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

}  // namespace kakiro
