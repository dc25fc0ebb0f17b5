#pragma once

#include <QByteArray>

#include "engine/pdf/page.h"

namespace kakiro::pdf {

// A seal as filling places it into a box of `w` x `h` points, rendered at
// `scale` pixels per point, transparent around the image. Throws PdfError
// when the bytes are not an image MuPDF decodes.
RgbImage render_seal(const QByteArray& image_bytes, double w, double h, double scale);

}  // namespace kakiro::pdf
