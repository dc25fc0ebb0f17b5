#pragma once

#include <QAbstractScrollArea>

#include <optional>
#include <set>
#include <vector>

#include "pdf_pages/page_entry.h"

namespace kakiro {

// What the grid shows; the tab owns it and the canvas only reads it.
struct GridState {
    std::vector<PageEntry> pages;
    std::set<int> selected;
    int cols = 1;
    std::optional<int> marker;  // insertion position shown during a drag
};

// The thumbnail grid: draws the cells of a GridState and reports the mouse
// in canvas coordinates (the scroll offset added). Scrolls vertically only.
class PageCanvas : public QAbstractScrollArea {
    Q_OBJECT

public:
    PageCanvas(const GridState& state, QWidget* parent);

    // Takes the grid's new size into the scroll range and repaints.
    void refresh();
    QPointF to_canvas(QPointF viewport_point) const;

signals:
    void pressed(QPointF point, Qt::KeyboardModifiers modifiers);
    void dragged(QPointF point);
    void released(QPointF point);
    void double_clicked(QPointF point);
    void width_changed(int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void draw_cell(QPainter& painter, int i, const PageEntry& p) const;
    void update_scroll_range();

    const GridState& state_;
};

}  // namespace kakiro
