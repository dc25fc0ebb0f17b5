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

// The document's image XObject (with its soft mask) for an image file's
// bytes, added on first use and shared by every later use. Throws as
// encoded_image().
const AddedImage& image_xobject(DocumentData& document, const QByteArray& file_bytes);

// True when both hold the same bytes; cheap when they share their data.
bool same_bytes(const QByteArray& a, const QByteArray& b);

}  // namespace kakiro::pdf
