#pragma once

// Internal to src/engine/pdf.

namespace kakiro::pdf {

// A picture's orientation as MuPDF reads it from EXIF (fz_image_orientation):
// 0 or 1 as stored; 2, 3, 4 turned 90, 180, 270 degrees counter-clockwise
// (EXIF 8, 3, 6); 5 to 8 mirrored left to right first (EXIF 2, 5, 4, 7).

// The transform of the unit square, as PDF's a b c d e f, that shows the
// picture drawn in it upright.
struct UnitTransform {
    double a, b, c, d, e, f;
};
UnitTransform upright_transform(int orientation);

// Whether showing it upright turns it a quarter, so its width and height swap.
bool turns_quarter(int orientation);

}  // namespace kakiro::pdf
