#include "pdf_pages/page_crop.h"

#include <algorithm>

namespace kakiro {
namespace {

// A point of the turned picture, in points, back on the unturned part
// `w` x `h` points large: the inverse of a clockwise quarter turn.
QPointF unturned(QPointF p, int rot, double w, double h) {
    switch (rot) {
    case 90:
        return {p.y(), h - p.x()};
    case 180:
        return {w - p.x(), h - p.y()};
    case 270:
        return {w - p.y(), p.x()};
    default:
        return p;
    }
}

}  // namespace

pdf::Rect crop_from_view(const PageEntry& entry, QSizeF file_shown, QRectF dragged, QSize picture) {
    const pdf::Rect part = entry.crop.value_or(pdf::Rect{0, 0, file_shown.width(), file_shown.height()});
    const double turned_w = entry.rot % 180 ? part.height() : part.width();
    const double zoom = picture.width() / turned_w;
    const QPointF a = unturned(dragged.topLeft() / zoom, entry.rot, part.width(), part.height());
    const QPointF b = unturned(dragged.bottomRight() / zoom, entry.rot, part.width(), part.height());
    return {part.x0 + std::min(a.x(), b.x()), part.y0 + std::min(a.y(), b.y()), part.x0 + std::max(a.x(), b.x()),
            part.y0 + std::max(a.y(), b.y())};
}

std::optional<pdf::Rect> crop_within(const pdf::Rect& crop, QSizeF file_shown) {
    const pdf::Rect kept{std::max(crop.x0, 0.0), std::max(crop.y0, 0.0), std::min(crop.x1, file_shown.width()),
                         std::min(crop.y1, file_shown.height())};
    if (kept.width() < 1 || kept.height() < 1) return std::nullopt;
    return kept;
}

}  // namespace kakiro
