#include "editor/page_view.h"

#include "engine/pdf/page.h"

namespace kakiro {

PageView::PageView(double zoom) : zoom_(zoom), page_to_canvas_(QTransform::fromScale(zoom, zoom)) {
    canvas_to_page_ = page_to_canvas_.inverted();
}

// The page's mapping is affine (a quarter turn and a shift), so three
// points taken through the MuPDF boundary fix it; every later conversion
// is then a matrix product, cheap enough for each pointer motion.
PageView::PageView(const pdf::Page& page, double zoom) : zoom_(zoom) {
    const QPointF origin = page.to_display(QPointF(0, 0));
    const QPointF x_unit = page.to_display(QPointF(1, 0)) - origin;
    const QPointF y_unit = page.to_display(QPointF(0, 1)) - origin;
    page_to_shown_ = QTransform(x_unit.x(), x_unit.y(), y_unit.x(), y_unit.y(), origin.x(), origin.y());
    const pdf::Rect shown = page.rect();
    shown_size_ = QSizeF(shown.width(), shown.height());
    page_to_canvas_ = page_to_shown_ * QTransform::fromScale(zoom, zoom);
    canvas_to_page_ = page_to_canvas_.inverted();
}

QPointF PageView::to_canvas(QPointF page_point) const {
    return page_to_canvas_.map(page_point);
}

QPointF PageView::to_page(QPointF canvas_point) const {
    return canvas_to_page_.map(canvas_point);
}

QRectF PageView::to_canvas(const pdf::Rect& page_rect) const {
    return page_to_canvas_.mapRect(QRectF(QPointF(page_rect.x0, page_rect.y0), QPointF(page_rect.x1, page_rect.y1)))
        .normalized();
}

QRectF PageView::to_canvas(const QRectF& page_rect) const {
    return page_to_canvas_.mapRect(page_rect.normalized()).normalized();
}

pdf::Rect PageView::to_page(const QRectF& canvas_rect) const {
    const QRectF r = canvas_to_page_.mapRect(canvas_rect.normalized()).normalized();
    return {r.left(), r.top(), r.right(), r.bottom()};
}

}  // namespace kakiro
