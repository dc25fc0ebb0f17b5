#include "pdf_pages/page_grid.h"

#include <algorithm>
#include <cmath>

namespace kakiro {

int columns_for_width(int width) {
    return std::max(1, std::max(width, CELL_W) / CELL_W);
}

std::optional<int> hit(double x, double y, int cols, int count) {
    if (count == 0) return std::nullopt;
    const int col = static_cast<int>(std::floor(x / CELL_W));
    const int row = static_cast<int>(std::floor(y / CELL_H));
    if (col < 0 || col >= cols || row < 0) return std::nullopt;
    const long long i = static_cast<long long>(row) * cols + col;
    if (i >= count) return std::nullopt;
    return static_cast<int>(i);
}

int insert_index(double x, double y, int cols, int count) {
    const int col = std::clamp(static_cast<int>(std::floor((x + CELL_W / 2.0) / CELL_W)), 0, cols);
    const long long row = std::max(0LL, static_cast<long long>(std::floor(y / CELL_H)));
    return static_cast<int>(std::clamp(row * cols + col, 0LL, static_cast<long long>(count)));
}

Reorder reorder_to(int count, const std::set<int>& selected, int ins) {
    Reorder result;
    if (selected.empty()) return result;
    std::vector<int> moved;
    std::vector<int> remaining;
    for (int i = 0; i < count; ++i) (selected.count(i) ? moved : remaining).push_back(i);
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
