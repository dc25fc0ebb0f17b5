#pragma once

#include <optional>
#include <set>
#include <vector>

namespace kakiro {

// Cells of the page grid at the default thumbnail size, in pixels.
inline constexpr int CELL_W = 150;
inline constexpr int CELL_H = 205;
inline constexpr int THUMB_W = 130;
inline constexpr int THUMB_H = 165;

// A press that moves less than this many pixels either way is a click,
// in the grid and in the preview.
inline constexpr int DRAG_THRESHOLD = 6;

// The cell and thumbnail box at one thumbnail size.
struct GridMetrics {
    int cell_w = CELL_W;
    int cell_h = CELL_H;
    int thumb_w = THUMB_W;
    int thumb_h = THUMB_H;

    bool operator==(const GridMetrics&) const = default;
};

// Thumbnail sizes, smallest first; DEFAULT_ZOOM is the one above.
inline constexpr int ZOOM_STEPS = 4;
inline constexpr int DEFAULT_ZOOM = 1;
GridMetrics metrics_for_zoom(int step);

// How many whole cells fit across `width`, at least one.
int columns_for_width(int width, const GridMetrics& m = {});

// The position whose cell holds the canvas point, margins included.
std::optional<int> hit(double x, double y, int cols, int count, const GridMetrics& m = {});

// Where a dragged block would go: before the entry now at the result,
// or `count` for behind the last one. The nearest cell boundary wins.
int insert_index(double x, double y, int cols, int count, const GridMetrics& m = {});

// A reorder: `order` lists old positions in their new sequence, and the
// moved block now takes positions `first` to `first + size - 1`.
struct Reorder {
    std::vector<int> order;
    int first = 0;
    int size = 0;
};

// Gathers the selected positions into one block, in their relative order,
// at insertion position `ins`. Empty `order` when nothing is selected.
Reorder reorder_to(int count, const std::set<int>& selected, int ins);

}  // namespace kakiro
