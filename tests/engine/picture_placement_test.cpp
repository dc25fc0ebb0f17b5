// Where a picture added as a page goes: its page's size and the transform
// that draws it upright, at its own size or fitted to A4.

#include <gtest/gtest.h>

#include "engine/pdf/picture_placement.h"

namespace kakiro::pdf {
namespace {

// Where the transform takes a corner of the unit square.
std::pair<double, double> corner(const UnitTransform& t, double x, double y) {
    return {x * t.a + y * t.c + t.e, x * t.b + y * t.d + t.f};
}

TEST(PicturePlacementTest, pages_of_pictures_at_their_size_turned_and_fitted) {
    struct Case {
        const char* what;
        int width, height;
        double xres, yres;
        int orientation;
        bool fit_a4;
        double page_width, page_height;
        // Where the picture's first pixel (the unit square's top-left,
        // y = 1) lands, and the box it covers.
        double first_x, first_y;
        double x0, y0, x1, y1;
    };
    const std::vector<Case> cases = {
        {"its own size at 72 dpi", 200, 100, 72, 72, 0, false, 200, 100, 0, 100, 0, 0, 200, 100},
        {"300 dpi", 600, 300, 300, 300, 0, false, 144, 72, 0, 72, 0, 0, 144, 72},
        {"pixels not square", 100, 100, 72, 144, 0, false, 100, 50, 0, 50, 0, 0, 100, 50},
        {"a quarter turn (EXIF 6) swaps the sides", 200, 100, 72, 72, 4, false, 100, 200, 100, 200, 0, 0, 100, 200},
        {"upside down (EXIF 3)", 200, 100, 72, 72, 3, false, 200, 100, 200, 0, 0, 0, 200, 100},
        {"tall, fitted to A4 portrait", 100, 200, 72, 72, 0, true, 595.276, 841.89, 87.1655, 841.89, 87.1655, 0, 508.1105, 841.89},
        {"wide, fitted to A4 landscape", 400, 100, 72, 72, 0, true, 841.89, 595.276, 0, 402.874, 0, 192.402, 841.89, 402.874},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PicturePlacement placed = place_picture(c.width, c.height, c.xres, c.yres, c.orientation, c.fit_a4);
        EXPECT_NEAR(placed.page_width, c.page_width, 0.01);
        EXPECT_NEAR(placed.page_height, c.page_height, 0.01);
        const auto [fx, fy] = corner(placed.transform, 0, 1);
        EXPECT_NEAR(fx, c.first_x, 0.01);
        EXPECT_NEAR(fy, c.first_y, 0.01);
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (const auto& [x, y] : {corner(placed.transform, 0, 0), corner(placed.transform, 1, 0), corner(placed.transform, 0, 1),
                                   corner(placed.transform, 1, 1)}) {
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
        EXPECT_NEAR(x0, c.x0, 0.01);
        EXPECT_NEAR(y0, c.y0, 0.01);
        EXPECT_NEAR(x1, c.x1, 0.01);
        EXPECT_NEAR(y1, c.y1, 0.01);
    }
}

}  // namespace
}  // namespace kakiro::pdf
