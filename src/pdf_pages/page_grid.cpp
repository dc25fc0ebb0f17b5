/*
 * Stateless arithmetic for the thumbnail grid: a zoom step gives cell sizes, these and a width
 * give the columns, and both turn a point into a page or a gap between pages. The gap and the
 * selection then give the new page order.
 */
#include "pdf_pages/page_grid.h"

#include <algorithm>
#include <cmath>

namespace kakiro {

GridMetrics metrics_for_zoom(int step) {
    // The label under the thumbnail keeps its room at every size.
    static constexpr int THUMB_WIDTHS[ZOOM_STEPS] = {90, THUMB_W, 190, 260};
    const int thumb_w = THUMB_WIDTHS[std::clamp(step, 0, ZOOM_STEPS - 1)];
    const int thumb_h = thumb_w * THUMB_H / THUMB_W;
    return {thumb_w + CELL_W - THUMB_W, thumb_h + CELL_H - THUMB_H, thumb_w, thumb_h};
}

int columns_for_width(int width, const GridMetrics& m) {
    return std::max(1, std::max(width, m.cell_w) / m.cell_w);
}

std::optional<int> hit(double x, double y, int cols, int count, const GridMetrics& m) {
    if (count == 0) return std::nullopt;
    // Floor keeps a point just left of the grid at -1, where a plain cast would give column 0.
    const int col = static_cast<int>(std::floor(x / m.cell_w));
    const int row = static_cast<int>(std::floor(y / m.cell_h));
    if (col < 0 || col >= cols || row < 0) return std::nullopt;
    const long long i = static_cast<long long>(row) * cols + col;
    if (i >= count) return std::nullopt;
    return static_cast<int>(i);
}

int insert_index(double x, double y, int cols, int count, const GridMetrics& m) {
    // Half a cell is added to find the nearest gap: with cells 150 wide, x 70 gives gap 0 and x 80
    // gives gap 1.
    const int col = std::clamp(static_cast<int>(std::floor((x + m.cell_w / 2.0) / m.cell_w)), 0, cols);
    const long long row = std::max(0LL, static_cast<long long>(std::floor(y / m.cell_h)));
    return static_cast<int>(std::clamp(row * cols + col, 0LL, static_cast<long long>(count)));
}

Reorder reorder_to(int count, const std::set<int>& selected, int ins) {
    Reorder result;
    if (selected.empty()) return result;
    std::vector<int> moved;
    std::vector<int> remaining;
    for (int i = 0; i < count; ++i) (selected.count(i) ? moved : remaining).push_back(i);
    // `ins` counts positions before the move, so selected pages ahead of it are subtracted. With 6
    // pages, 1 and 4 selected and `ins` 3, `at` is 2 and the order becomes 0, 2, 1, 4, 3, 5.
    const int before = static_cast<int>(std::count_if(selected.begin(), selected.end(), [ins](int s) { return s < ins; }));
    const int at = std::clamp(ins - before, 0, static_cast<int>(remaining.size()));
    result.order.assign(remaining.begin(), remaining.begin() + at);
    result.order.insert(result.order.end(), moved.begin(), moved.end());
    result.order.insert(result.order.end(), remaining.begin() + at, remaining.end());
    result.first = at;
    result.size = static_cast<int>(moved.size());
    return result;
}

}  // namespace kakiro
