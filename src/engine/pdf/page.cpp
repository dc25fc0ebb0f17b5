/*
 * Measures, renders and converts coordinates for one PDF page through MuPDF, with the page handle
 * and context in `data_` shared by every method. Rendering goes from a scale matrix to a pixmap,
 * whose samples or PNG encoding are copied into Qt bytes. Points are converted through PDF user
 * space in both directions, and rectangles by converting two opposite corners.
 */
#include "engine/pdf/page.h"

#include "engine/pdf/handles.h"

namespace kakiro::pdf {
namespace {

Rect to_rect(fz_rect r) {
    return {r.x0, r.y0, r.x1, r.y1};
}

QPointF to_qpoint(fz_point p) {
    return {p.x, p.y};
}

}  // namespace

// -90 becomes 270 and stays 270; 45 gives 90 / 90 * 90 = 90; 315 gives 360, which the last
// remainder turns into 0.
int normalised_rotation(int degrees) {
    // MuPDF's rule (pdf_page_transform): into 0..359, then to the nearest
    // quarter turn, an exact half turning on.
    int in_turn = degrees % 360;
    // C++ remainders keep the sign of the dividend, so a negative angle needs one more turn.
    if (in_turn < 0) in_turn += 360;
    return (in_turn + 45) / 90 * 90 % 360;
}

Rect Page::rect() const {
    return to_rect(call(data_->ctx(), fz_bound_page, data_->page.get()));
}

bool Page::visible_area_empty() const {
    fz_context* ctx = data_->ctx();
    pdf_obj* page = data_->pdf()->obj;
    const fz_rect media = call(ctx, pdf_to_rect, call(ctx, pdf_dict_get_inheritable, page, PDF_NAME(MediaBox)));
    pdf_obj* crop = call(ctx, pdf_dict_get_inheritable, page, PDF_NAME(CropBox));
    // Boxes that do not overlap leave no positive width or height, so the test below reports them
    // as empty.
    const fz_rect shown = crop ? fz_intersect_rect(media, call(ctx, pdf_to_rect, crop)) : media;
    constexpr float POINT = 1;
    // Written as a negation so that a NaN size, which fails every comparison, also counts as
    // empty. A strip 0.5 by 800 is empty too: both sides must reach one point.
    return !(shown.x1 - shown.x0 >= POINT && shown.y1 - shown.y0 >= POINT);
}

int Page::rotation() const {
    fz_context* ctx = data_->ctx();
    // /Rotate may sit on a parent node of the page tree; when it is nowhere, the null object reads
    // as 0.
    pdf_obj* rotate = call(ctx, pdf_dict_get_inheritable, data_->pdf()->obj, PDF_NAME(Rotate));
    return normalised_rotation(call(ctx, pdf_to_int, rotate));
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
    // The storage still belongs to `png`, so the bytes are copied out before the handle drops it.
    return QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
}

namespace {

RgbImage render_pixels(const PageData& page, fz_matrix ctm, bool alpha) {
    fz_context* ctx = page.ctx();
    const PixmapHandle pixmap(page.page.context(), call(ctx, fz_new_pixmap_from_page, page.page.get(), ctm,
                                                        fz_device_rgb(ctx), alpha ? 1 : 0));
    const fz_pixmap* pix = pixmap.get();
    RgbImage image{fz_pixmap_width(ctx, pix), fz_pixmap_height(ctx, pix), fz_pixmap_stride(ctx, pix), alpha, {}};
    // Copied while the pixmap is alive. Rows are `stride` bytes apart, and widening before the
    // multiplication keeps a large image from overflowing int.
    image.pixels = QByteArray(reinterpret_cast<const char*>(fz_pixmap_samples(ctx, pix)),
                              static_cast<qsizetype>(image.stride) * image.height);
    return image;
}

fz_matrix scaled(double scale) {
    return fz_scale(static_cast<float>(scale), static_cast<float>(scale));
}

}  // namespace

RgbImage Page::render_rgb(double scale, int extra_rotation) const {
    // The extra turn comes on top of the page's own rotation, so a quarter turn swaps the image's
    // width and height.
    return render_pixels(*data_, fz_pre_rotate(scaled(scale), static_cast<float>(extra_rotation)), false);
}

RgbImage Page::render_rgba(double scale) const {
    return render_pixels(*data_, scaled(scale), true);
}

QPointF Page::to_display(QPointF page_point) const {
    const PageTransform t = page_transform(*data_);
    return to_qpoint(fz_transform_point(page_to_user(t, page_point.x(), page_point.y()), t.ctm));
}

QPointF Page::from_display(QPointF display_point) const {
    const PageTransform t = page_transform(*data_);
    const fz_point user = display_to_user(t, fz_make_point(static_cast<float>(display_point.x()),
                                                           static_cast<float>(display_point.y())));
    // Page points count from the box's top left corner with y downwards, while user space has y
    // upwards: in a box from 0 to 842, user y 742 becomes 100.
    return {user.x - t.box.x0, t.box.y1 - user.y};
}

namespace {

// A turn can swap which corner is the lesser: (80, 10) and (40, 30) give {40, 10, 80, 30}.
Rect spanned(QPointF a, QPointF b) {
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y())};
}

}  // namespace

// Quarter turns map a rectangle's opposite corners to opposite corners.
Rect Page::to_display(const Rect& page_rect) const {
    return spanned(to_display(QPointF(page_rect.x0, page_rect.y0)), to_display(QPointF(page_rect.x1, page_rect.y1)));
}

Rect Page::from_display(const Rect& display_rect) const {
    return spanned(from_display(QPointF(display_rect.x0, display_rect.y0)),
                   from_display(QPointF(display_rect.x1, display_rect.y1)));
}

}  // namespace kakiro::pdf
