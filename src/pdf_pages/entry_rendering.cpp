/*
 * Renders a PDF page entry to an image fitted into a pixel box, and lists page sizes for drawing
 * placeholders. The crop is scaled and rendered unturned, and the entry's rotation is applied to
 * the finished image.
 */
#include "pdf_pages/entry_rendering.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kakiro {

QImage render_entry(const pdf::Document& doc, const PageEntry& entry, int max_w, int max_h,
                   const pdf::RenderCancel* cancel) {
    const pdf::Page page = doc.page(entry.pno);
    const pdf::Rect whole = page.rect();
    const pdf::Rect shown = entry.crop.value_or(pdf::Rect{0, 0, whole.width(), whole.height()});
    double width = shown.width();
    double height = shown.height();
    // The fit is measured on the turned page. A 600 x 800 page turned by 90 counts as 800 x 600;
    // in a 160 x 200 box the zoom is min(0.2, 0.33) = 0.2, giving 120 x 160 pixels, then 160 x 120
    // once turned.
    if (entry.rot % 180 != 0) std::swap(width, height);
    if (!(width > 0 && height > 0)) throw pdf::PdfError("ページの大きさが 0 です");
    const double zoom = std::min(max_w / width, max_h / height);
    // At least one pixel each way, so a very narrow crop does not round to an empty area.
    const QRect area(int(std::lround(shown.x0 * zoom)), int(std::lround(shown.y0 * zoom)),
                     std::max(1, int(std::lround(shown.width() * zoom))), std::max(1, int(std::lround(shown.height() * zoom))));
    QImage image;
    page.render_area_to(zoom, area, cancel, [&image](const unsigned char* rows, int w, int h, int stride) {
        // A copy, in the format painting wants.
        image = QImage(rows, w, h, stride, QImage::Format_RGB888).convertToFormat(QImage::Format_RGB32);
    });
    if (entry.rot == 0 || image.isNull()) return image;
    return image.transformed(QTransform().rotate(entry.rot));
}

std::vector<QSizeF> shown_page_sizes(const pdf::Document& doc) {
    std::vector<QSizeF> sizes(static_cast<size_t>(doc.page_count()));
    for (size_t i = 0; i < sizes.size(); ++i) {
        // Caught per page, so one damaged page keeps its empty size and the others are still
        // measured.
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
