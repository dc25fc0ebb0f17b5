#include "engine/pdf/page.h"

#include "engine/pdf/handles.h"

namespace kakiro::pdf {
namespace {

Rect to_rect(fz_rect r) {
    return {r.x0, r.y0, r.x1, r.y1};
}

}  // namespace

Rect Page::rect() const {
    return to_rect(call(data_->ctx(), fz_bound_page, data_->page.get()));
}

int Page::rotation() const {
    fz_context* ctx = data_->ctx();
    pdf_obj* rotate = call(ctx, pdf_dict_get_inheritable, data_->pdf()->obj, PDF_NAME(Rotate));
    const int degrees = call(ctx, pdf_to_int, rotate);
    // Only multiples of 90 are meaningful; viewers round the rest down.
    return ((degrees / 90 * 90) % 360 + 360) % 360;
}

QByteArray Page::render_png(double scale, bool alpha) const {
    fz_context* ctx = data_->ctx();
    const fz_matrix ctm = fz_scale(static_cast<float>(scale), static_cast<float>(scale));
    PixmapHandle pixmap(data_->page.context(),
                        call(ctx, fz_new_pixmap_from_page, data_->page.get(), ctm, fz_device_rgb(ctx),
                             alpha ? 1 : 0));
    BufferHandle png(data_->page.context(),
                     call(ctx, fz_new_buffer_from_pixmap_as_png, pixmap.get(), fz_default_color_params));
    unsigned char* bytes = nullptr;
    const size_t size = fz_buffer_storage(ctx, png.get(), &bytes);
    return QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
}

}  // namespace kakiro::pdf
