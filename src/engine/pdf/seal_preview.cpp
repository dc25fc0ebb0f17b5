#include "engine/pdf/seal_preview.h"

#include "engine/pdf/document.h"
#include "engine/pdf/page_writer.h"

namespace kakiro::pdf {

// Through a page of its own, so the preview shows exactly the placement
// (fit, centring, soft mask) that filling writes.
RgbImage render_seal(const QByteArray& image_bytes, double w, double h, double scale) {
    const Document doc = Document::blank(w, h);
    PageWriter writer(doc.page(0));
    writer.add_image(QPointF(0, 0), QSizeF(w, h), image_bytes);
    writer.finish();
    return doc.page(0).render_rgba(scale);
}

}  // namespace kakiro::pdf
