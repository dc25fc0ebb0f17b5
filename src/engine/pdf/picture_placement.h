#pragma once

// Internal to src/engine/pdf.

#include "engine/pdf/picture_orientation.h"

namespace kakiro::pdf {

// Where a picture goes on a page of its own: the page's size in points and
// the transform (PDF's a b c d e f) that draws the picture's unit square
// on it upright, at its size or fitted, centred.
struct PicturePlacement {
    double page_width;
    double page_height;
    UnitTransform transform;
};

// A picture of `width` x `height` pixels at `xres` x `yres` pixels an inch,
// turned as its EXIF `orientation` says: on a page of its own size, or,
// with `fit_a4`, fitted to A4 portrait or landscape as its shape is.
PicturePlacement place_picture(int width, int height, double xres, double yres, int orientation, bool fit_a4);

}  // namespace kakiro::pdf
