#pragma once

#include <QByteArray>

#include "engine/pdf/pdf_error.h"

namespace kakiro::pdf {

struct PixelSize {
    int width = 0;
    int height = 0;
};

// Decodes an image file's bytes (PNG, JPEG, BMP, GIF...) the way they
// will be placed on pages; throws PdfError when MuPDF cannot.
PixelSize decode_image_size(const QByteArray& bytes);

}  // namespace kakiro::pdf
