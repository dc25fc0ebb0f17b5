/*
 * Turns a picture's pixel size, resolution and orientation into a page size and the matrix that
 * draws it there. The size in points is swapped for quarter turns first, so every later step deals
 * with the picture as shown. The matrix then turns the unit square upright before scaling and
 * centring it.
 */
#include "engine/pdf/picture_placement.h"

#include <algorithm>
#include <utility>

namespace kakiro::pdf {
namespace {

constexpr double A4_SHORT = 595.276;
constexpr double A4_LONG = 841.89;

// `first` applied, then `then`, as PDF concatenates matrices.
UnitTransform concat(const UnitTransform& first, const UnitTransform& then) {
    return {first.a * then.a + first.b * then.c,         first.a * then.b + first.b * then.d,
            first.c * then.a + first.d * then.c,         first.c * then.b + first.d * then.d,
            first.e * then.a + first.f * then.c + then.e, first.e * then.b + first.f * then.d + then.f};
}

}  // namespace

PicturePlacement place_picture(int width, int height, double xres, double yres, int orientation, bool fit_a4) {
    double shown_width = width * 72 / xres;
    double shown_height = height * 72 / yres;
    if (turns_quarter(orientation)) std::swap(shown_width, shown_height);
    double page_width = shown_width;
    double page_height = shown_height;
    if (fit_a4) {
        // A square picture counts as portrait.
        const bool landscape = shown_width > shown_height;
        page_width = landscape ? A4_LONG : A4_SHORT;
        page_height = landscape ? A4_SHORT : A4_LONG;
        // The smaller ratio keeps both sides on the page, and small pictures are enlarged too.
        // 1000 x 500 points gives min(0.842, 1.191), so about 841.89 x 420.9.
        const double scale = std::min(page_width / shown_width, page_height / shown_height);
        shown_width *= scale;
        shown_height *= scale;
    }
    // The unit square turned upright, then scaled and centred on the page.
    const UnitTransform placed{shown_width, 0, 0, shown_height, (page_width - shown_width) / 2, (page_height - shown_height) / 2};
    return {page_width, page_height, concat(upright_transform(orientation), placed)};
}

}  // namespace kakiro::pdf
