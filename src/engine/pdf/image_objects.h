#pragma once

// Internal to src/engine/pdf: seal images as image XObjects.

#include <QByteArray>

#include <memory>

#include "engine/pdf/handles.h"

namespace kakiro::pdf {

// An image decoded to 8-bit RGB with its alpha apart, both deflated.
struct EncodedImage {
    int width = 0;
    int height = 0;
    QByteArray rgb;    // FlateDecode
    QByteArray alpha;  // FlateDecode; empty when the image is opaque
};

// The encoded form of an image file's bytes. A batch writes the same seal
// into every file, so the last few images are kept: decoding and deflating
// cost more than the rest of a fill. Throws PdfError when it does not decode,
// ImageTooLarge before decoding one above MAX_SEAL_PIXELS.
// The result is shared with the cache, so a later call that evicts it
// leaves the caller's copy intact.
std::shared_ptr<const EncodedImage> encoded_image(const QByteArray& file_bytes);

// True when the image's header declares more than MAX_SEAL_PIXELS pixels.
bool declares_too_large(const QByteArray& file_bytes);

// Adds the image (with its soft mask) to the document.
ObjHandle add_image_xobject(const DocumentData& document, const EncodedImage& image);

}  // namespace kakiro::pdf
