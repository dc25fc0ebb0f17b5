#pragma once

#include <QAbstractScrollArea>

#include <functional>
#include <QTimer>

#include <optional>
#include <set>
#include <vector>

#include "pdf_pages/page_entry.h"
#include "pdf_pages/page_sequence.h"
#include "pdf_pages/page_grid.h"
#include "pdf_pages/thumbnail_store.h"

namespace kakiro {

// What the grid shows; the tab owns it and the canvas only reads it.
struct GridState {
    const PageSequence* sequence = nullptr;
    int cols = 1;
    std::optional<int> marker;  // insertion position shown during a drag
    GridMetrics metrics;
    ThumbnailStore thumbs;
};

// The thumbnail grid: draws the cells of a GridState and reports the mouse
// in canvas coordinates (the scroll offset added). Scrolls vertically only;
// during a drag it scrolls by itself near the top and bottom edges.
class PageCanvas : public QAbstractScrollArea {
    Q_OBJECT

public:
    PageCanvas(const GridState& state, QWidget* parent);

    // Takes the grid's new size into the scroll range and repaints.
    void refresh();
    QPointF to_canvas(QPointF viewport_point) const;
    // The positions whose cells are at least partly in view, first to last.
    std::pair<int, int> visible_range() const;
    // Scrolls so that the cell of `index` is wholly in view.
    void ensure_visible(int index);
    // While a drag is on, the edges scroll the view.
    void set_dragging(bool dragging);
    // The tooltip of the page at a position: its file and page number.
    std::function<QString(int)> tooltip_of;
    // The label drawn on the page at a position: its file's name on the
    // file's first page, else nothing.
    std::function<QString(int)> caption_of;

signals:
    void pressed(QPointF point, Qt::KeyboardModifiers modifiers);
    void dragged(QPointF point);
    // `inside`: the release happened over the grid.
    void released(QPointF point, bool inside);
    void double_clicked(QPointF point);
    // A right click (or the menu key) at a canvas point, `global` on the screen.
    void menu_requested(QPointF point, QPoint global);
    void width_changed(int width);
    void scrolled();
    // Ctrl+wheel: +1 for larger thumbnails, -1 for smaller.
    void zoom_requested(int step);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void draw_cell(QPainter& painter, int i, const PageEntry& p) const;
    void draw_thumbnail(QPainter& painter, QRect box, const PageEntry& p) const;
    void update_scroll_range();
    void autoscroll_step();

    const GridState& state_;
    bool dragging_ = false;
    QPointF drag_point_;  // the pointer in viewport coordinates
    QTimer autoscroll_;
};

}  // namespace kakiro
