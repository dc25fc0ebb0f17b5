/*
 * Renders a rectangle of a shown page on white and lends the pixels to a callback, with a flag
 * that another thread can set to stop the drawing. The cookie inside RenderCancel is the state the
 * threads share: cancel() stores to its abort field, MuPDF reads it while running the page, and
 * render_area_to reads it again to choose between calling `look` and returning false.
 */
#include <algorithm>

#include "engine/pdf/handles.h"
#include "engine/pdf/page.h"

namespace kakiro::pdf {

struct RenderCancel::Cookie {
    fz_cookie value{};
};

RenderCancel::RenderCancel() : cookie_(std::make_unique<Cookie>()) {}

RenderCancel::~RenderCancel() = default;

// MuPDF polls the flag between drawing operations; a plain store is how
// its cookie is meant to be used from another thread.
void RenderCancel::cancel() {
    __atomic_store_n(&cookie_->value.abort, 1, __ATOMIC_RELAXED);
}

bool RenderCancel::cancelled() const {
    return __atomic_load_n(&cookie_->value.abort, __ATOMIC_RELAXED) != 0;
}

namespace {

// `area`, given from the page's corner, within the page's pixels.
fz_irect clamp_to_page(const QRect& area, const fz_irect& whole) {
    // The sum is made in 64 bits, so an area far off the page cannot overflow before the clamp.
    // With page pixels 0 to 600, left 500 and width 200 end at 700, cut to 600; an area starting
    // at 700 becomes 600 to 600, which is empty.
    const auto at = [](int origin, qint64 offset, int low, int high) {
        return static_cast<int>(std::clamp<qint64>(origin + offset, low, high));
    };
    const qint64 right = qint64(area.left()) + area.width();
    const qint64 bottom = qint64(area.top()) + area.height();
    return {at(whole.x0, area.left(), whole.x0, whole.x1), at(whole.y0, area.top(), whole.y0, whole.y1),
            at(whole.x0, right, whole.x0, whole.x1), at(whole.y0, bottom, whole.y0, whole.y1)};
}

}  // namespace

bool Page::render_area_to(double scale, const QRect& area, const RenderCancel* cancel,
                          const std::function<void(const unsigned char*, int, int, int)>& look) const {
    fz_context* ctx = data_->ctx();
    const ContextPtr& owner = data_->page.context();
    const fz_matrix ctm = fz_scale(static_cast<float>(scale), static_cast<float>(scale));
    const fz_irect whole = fz_round_rect(fz_transform_rect(call(ctx, fz_bound_page, data_->page.get()), ctm));
    const fz_irect wanted = clamp_to_page(area, whole);
    if (fz_is_empty_irect(wanted)) throw PdfError("描画する範囲がページの外です");
    const PixmapHandle pixmap(owner, call(ctx, fz_new_pixmap_with_bbox, fz_device_rgb(ctx), wanted,
                                          static_cast<fz_separations*>(nullptr), 0));
    call(ctx, fz_clear_pixmap_with_value, pixmap.get(), 0xff);
    fz_cookie* cookie = cancel ? &cancel->cookie_->value : nullptr;
    const DeviceHandle device(owner, call(ctx, fz_new_draw_device, fz_identity, pixmap.get()));
    try {
        call(ctx, fz_run_page, data_->page.get(), device.get(), ctm, cookie);
        call(ctx, fz_close_device, device.get());
    } catch (const PdfError&) {
        if (cancel && cancel->cancelled()) return false;  // MuPDF may stop by throwing
        throw;
    }
    // An abort can also end the run without an error and leave the pixmap half drawn, so the flag
    // is read once more before the pixels are handed over.
    if (cancel && cancel->cancelled()) return false;
    const fz_pixmap* pix = pixmap.get();
    look(fz_pixmap_samples(ctx, pix), fz_pixmap_width(ctx, pix), fz_pixmap_height(ctx, pix), fz_pixmap_stride(ctx, pix));
    return true;
}

}  // namespace kakiro::pdf
