#pragma once

// Internal to src/engine/pdf.

#include <QByteArray>

namespace kakiro::pdf {

// Whether a picture file says how many pixels make an inch: a PNG's pHYs
// chunk in metres, a JPEG's JFIF density in inches or centimetres (or its
// EXIF). MuPDF takes 96 dpi for a picture that says nothing, where a page
// wants 72 (a point a pixel), so it must be told apart. Other formats are
// taken at their word.
bool declares_resolution(const QByteArray& bytes);

}  // namespace kakiro::pdf
