#pragma once

#include <QByteArray>

#include "engine/pdf/pdf_error.h"

namespace kakiro::pdf {

struct PixelSize {
    int width = 0;
    int height = 0;
};

// No seal needs more pixels than this; a file that declares more (a few
// bytes can declare billions) is refused before it is decoded.
inline constexpr double MAX_SEAL_PIXELS = 20e6;

// True when the image's header declares more than MAX_SEAL_PIXELS pixels.
// Throws PdfError when the bytes are no image MuPDF reads.
bool image_too_large(const QByteArray& bytes);

// Decodes an image file's bytes (PNG, JPEG, BMP, GIF...) the way they
// will be placed on pages; throws PdfError when MuPDF cannot, and
// ImageTooLarge above MAX_SEAL_PIXELS.
PixelSize decode_image_size(const QByteArray& bytes);

}  // namespace kakiro::pdf
