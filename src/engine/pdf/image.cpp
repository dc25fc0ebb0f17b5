/*
 * Measures an image file, either from its header alone or from the decoded copy that encoded_image
 * caches.
 */
#include "engine/pdf/image.h"

#include "engine/pdf/image_objects.h"

namespace kakiro::pdf {

bool image_too_large(const QByteArray& bytes) {
    return declares_too_large(bytes);
}

PixelSize decode_image_size(const QByteArray& bytes) {
    const std::shared_ptr<const EncodedImage> image = encoded_image(bytes);
    return {image->width, image->height};
}

}  // namespace kakiro::pdf
