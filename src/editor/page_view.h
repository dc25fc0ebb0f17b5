#pragma once

#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <optional>

#include "engine/pdf/geometry.h"

namespace kakiro {

namespace pdf {
class Page;
}

// The open page at the current zoom: the one place where canvas pixels and
// template points meet. The canvas shows the page as displayed (rotation
// and visible box applied), so canvas = shown point x zoom. Without a page,
// template points are shown as they are, times the zoom.
class PageView {
public:
    PageView() = default;
    explicit PageView(double zoom);
    PageView(const pdf::Page& page, double zoom);

    double zoom() const { return zoom_; }
    // Template points to shown points (the page as displayed, in points,
    // without the zoom): what arrange and the page's edges work in.
    const QTransform& to_shown() const { return page_to_shown_; }
    // The shown page's size in points; absent without a page.
    const std::optional<QSizeF>& shown_size() const { return shown_size_; }

    QPointF to_canvas(QPointF page_point) const;
    QPointF to_page(QPointF canvas_point) const;
    // The canvas rectangle covering a rectangle of template points, and back.
    QRectF to_canvas(const pdf::Rect& page_rect) const;
    QRectF to_canvas(const QRectF& page_rect) const;
    pdf::Rect to_page(const QRectF& canvas_rect) const;

private:
    double zoom_ = 1.0;
    QTransform page_to_shown_;
    std::optional<QSizeF> shown_size_;
    QTransform page_to_canvas_;
    QTransform canvas_to_page_;
};

}  // namespace kakiro
