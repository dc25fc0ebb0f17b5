#pragma once

#include <compare>

namespace kakiro::pdf {

// A rectangle in points, y growing downwards.
struct Rect {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;

    double width() const { return x1 - x0; }
    double height() const { return y1 - y0; }

    auto operator<=>(const Rect&) const = default;
};

}  // namespace kakiro::pdf
