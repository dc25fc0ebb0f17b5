/*
 * Turns document pages into images that fit a pixel box, and reads the shown sizes of a document's
 * pages.
 */
#include "pdf_pages/page_rendering.h"

#include <algorithm>
#include <utility>

namespace kakiro {

QImage render_page(const pdf::Document& doc, int pno, int rot, int max_w, int max_h) {
    const pdf::Page page = doc.page(pno);
    const pdf::Rect shown = page.rect();
    double width = shown.width();
    double height = shown.height();
    // A quarter turn exchanges the sides before the fit is worked out.
    if (rot % 180 != 0) std::swap(width, height);
    // Written as a negation so that NaN is refused too.
    if (!(width > 0 && height > 0)) throw pdf::PdfError("ページの大きさが 0 です");
    // The tighter side decides: 800 x 600 into 400 x 400 gives 0.5.
    const double zoom = std::min(max_w / width, max_h / height);
    const pdf::RgbImage rgb = page.render_rgb(zoom, rot);
    // Only borrows the pixels of `rgb`, which must live until the conversion.
    const QImage view(reinterpret_cast<const uchar*>(rgb.pixels.constData()), rgb.width, rgb.height, rgb.stride,
                      QImage::Format_RGB888);
    return view.convertToFormat(QImage::Format_RGB32);  // a copy, in the format painting wants
}

std::vector<QSizeF> shown_page_sizes(const pdf::Document& doc) {
    std::vector<QSizeF> sizes(static_cast<size_t>(doc.page_count()));
    for (size_t i = 0; i < sizes.size(); ++i) {
        // Caught page by page, so one bad page doesn't cost the others their sizes.
        try {
            const pdf::Rect shown = doc.page(static_cast<int>(i)).rect();
            sizes[i] = QSizeF(shown.width(), shown.height());
        } catch (const pdf::PdfError&) {
            // Left empty: drawn in the default shape.
        }
    }
    return sizes;
}

}  // namespace kakiro
