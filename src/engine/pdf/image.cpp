#include "engine/pdf/image.h"

#include "engine/pdf/context.h"

namespace kakiro::pdf {

PixelSize decode_image_size(const QByteArray& bytes) {
    const ContextPtr ctx = thread_context();
    fz_context* c = ctx.get();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    BufferHandle buffer(ctx, call(c, fz_new_buffer_from_copied_data, data, static_cast<size_t>(bytes.size())));
    ImageHandle image(ctx, call(c, fz_new_image_from_buffer, buffer.get()));
    int width = 0;
    int height = 0;
    PixmapHandle pixmap(ctx, call(c, fz_get_pixmap_from_image, image.get(), static_cast<const fz_irect*>(nullptr),
                                  static_cast<fz_matrix*>(nullptr), &width, &height));
    return {pixmap.get()->w, pixmap.get()->h};
}

}  // namespace kakiro::pdf
