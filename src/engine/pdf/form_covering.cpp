/*
 * Tells whether a widget hides a box by drawing its appearance, since a widget's rectangle may be
 * large yet hold little paint. Form::covering turns the box into user space and walks the page's
 * widgets in order; painted_area renders the part of each candidate that overlaps the box into a
 * small alpha mask and counts the painted pixels. The first widget to reach HIDING_SHARE is
 * reported by name; the shares of several widgets are not added up.
 */
#include <cmath>

#include "engine/pdf/form_data.h"

namespace kakiro::pdf {
namespace {

// Pixels a point when looking for paint: fine enough for a field's box.
constexpr float SCALE = 2;
// A widget hides a field of ours when it paints this much of the field's box.
constexpr double HIDING_SHARE = 0.5;

// The points² of `area` (user space) that `appearance`, placed by `matrix`,
// paints.
double painted_area(fz_context* ctx, pdf_document* doc, pdf_obj* appearance, const std::array<double, 6>& matrix,
                     const fz_rect& area) {
    const fz_irect pixels = fz_round_rect(fz_transform_rect(area, fz_scale(SCALE, SCALE)));
    const int w = pixels.x1 - pixels.x0;
    const int h = pixels.y1 - pixels.y0;
    if (w <= 0 || h <= 0) return 0;
    // No colourspace and alpha 1: one byte a pixel, holding coverage only, so white paint counts
    // like any other.
    fz_pixmap* mask = call(ctx, fz_new_pixmap_with_bbox, static_cast<fz_colorspace*>(nullptr),
                           fz_make_irect(0, 0, w, h), static_cast<fz_separations*>(nullptr), 1);
    double painted_points = 0;
    fz_device* dev = nullptr;
    fz_buffer* content = nullptr;
    // Both are assigned inside fz_try, which is built on setjmp; without fz_var their values could
    // be lost when an error jumps to fz_always.
    fz_var(dev);
    fz_var(content);
    fz_try(ctx) {
        fz_clear_pixmap(ctx, mask);
        const fz_matrix own = pdf_dict_get_matrix(ctx, appearance, PDF_NAME(Matrix));
        const fz_matrix placed = fz_make_matrix(float(matrix[0]), float(matrix[1]), float(matrix[2]), float(matrix[3]),
                                                float(matrix[4]), float(matrix[5]));
        // Moves the area's top-left to pixel (0, 0) and turns y downwards: with x0 = 100 and y1 =
        // 700, the point (110, 690) lands on pixel (20, 20).
        const fz_matrix to_pixels = fz_make_matrix(SCALE, 0, 0, -SCALE, -area.x0 * SCALE, area.y1 * SCALE);
        dev = fz_new_draw_device(ctx, fz_identity, mask);
        content = pdf_load_stream(ctx, appearance);
        pdf_run_glyph(ctx, doc, pdf_dict_get(ctx, appearance, PDF_NAME(Resources)), content, dev,
                      fz_concat(fz_concat(own, placed), to_pixels), nullptr, nullptr);
        // Closing finishes the drawing, so it comes before the samples are read.
        fz_close_device(ctx, dev);
        long painted = 0;
        const unsigned char* samples = fz_pixmap_samples(ctx, mask);
        const int stride = fz_pixmap_stride(ctx, mask);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) painted += samples[y * stride + x] > 127;
        painted_points = double(painted) / double(SCALE * SCALE);
    }
    fz_always(ctx) {
        fz_drop_device(ctx, dev);
        fz_drop_buffer(ctx, content);
        fz_drop_pixmap(ctx, mask);
    }
    fz_catch(ctx) {
        painted_points = 0;  // an appearance that does not draw hides nothing
    }
    return painted_points;
}

}  // namespace

std::optional<QString> Form::covering(int page, const Rect& box) const {
    const Data& d = *data_;
    const auto listed = d.pages.find(page);
    if (listed == d.pages.end()) return std::nullopt;
    fz_context* ctx = d.ctx();
    fz_rect visible{};
    fz_matrix ctm{};
    call(ctx, pdf_page_obj_transform, listed->second.page.get(), &visible, &ctm);
    // User space has y upwards, so the box's bottom gives y0: on a visible box from 0 to 842, a
    // box from y 100 to 120 becomes 722 to 742.
    const fz_rect ours = fz_make_rect(float(visible.x0 + box.x0), float(visible.y1 - box.y1), float(visible.x0 + box.x1),
                                      float(visible.y1 - box.y0));
    const std::unordered_map<pdf_obj*, const Data::Widget*> read = d.widgets_by_dict();
    for (const ObjHandle& widget : listed->second.widgets) {
        if (call(ctx, pdf_dict_get_int, widget.get(), PDF_NAME(F)) & (HIDDEN | NO_VIEW)) continue;
        const fz_rect area = fz_intersect_rect(ours, call(ctx, pdf_dict_get_rect, widget.get(), PDF_NAME(Rect)));
        if (fz_is_empty_rect(area)) continue;
        const auto set = read.find(call(ctx, pdf_resolve_indirect, widget.get()));
        pdf_obj* appearance = shown_appearance(ctx, widget.get(), set == read.end() ? nullptr : set->second);
        const auto matrix = appearance ? placement(ctx, widget.get(), appearance) : std::nullopt;
        const double ours_area = double(ours.x1 - ours.x0) * double(ours.y1 - ours.y0);
        // Measured against the whole box, not the overlap: a 100 by 20 box needs 1000 points² of
        // paint from one widget.
        if (!matrix || painted_area(ctx, d.document->doc.get(), appearance, *matrix, area) < HIDING_SHARE * ours_area)
            continue;
        for (size_t i = 0; i < d.entries.size(); ++i)
            for (const Data::Widget& w : d.entries[i].widgets)
                if (set != read.end() && &w == set->second) return d.fields[i].name;
        // A widget on the page that was not read into a field still hides the box, so it is
        // reported with a placeholder.
        return QStringLiteral("（名前なし）");
    }
    return std::nullopt;
}

}  // namespace kakiro::pdf
