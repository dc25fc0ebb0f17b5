#pragma once

#include <QGraphicsView>

#include <optional>

class QKeyEvent;

namespace kakiro {

// The editing keys of the canvas and the field list.
enum class EditorKey { Undo, Redo, Delete, Up, Down, Left, Right, Save };

// Ctrl+Z, Ctrl+Y or Ctrl+Shift+Z, Delete, the arrows, Ctrl+S; absent for
// any other key.
std::optional<EditorKey> editor_key(const QKeyEvent& event);

// The page canvas of the editor. It turns the pointer into canvas
// coordinates (scroll offset included) and routes it: left press, drag,
// release and double click, right click, motion without a button, Esc.
// The wheel: with Ctrl held a turn asks for a zoom step and never scrolls;
// without, for a scroll step. Everything is consumed here.
class EditorCanvas : public QGraphicsView {
    Q_OBJECT

public:
    EditorCanvas(QGraphicsScene* scene, QWidget* parent);

signals:
    void pressed(QPointF at, Qt::KeyboardModifiers modifiers);
    void dragged(QPointF at);
    void released(QPointF at);
    void double_clicked(QPointF at);
    void right_clicked();
    void escaped();
    void key_command(EditorKey key);
    // The pointer moved with no button held.
    void hovered(QPointF at);
    // `away`: the wheel was turned away from the user (a positive delta).
    void wheel_zoom(bool away);
    void wheel_scroll(bool away);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QPointF canvas_point(const QMouseEvent* event) const;
};

}  // namespace kakiro
