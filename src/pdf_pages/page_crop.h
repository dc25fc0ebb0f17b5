#pragma once

#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <optional>

#include "pdf_pages/page_entry.h"

namespace kakiro {

// The crop that a rectangle dragged over the entry's picture sets:
// `dragged` in the picture's pixels (the picture being `picture` pixels
// large, the entry's visible part turned by its rotation), returned in
// the points of the page as its file shows it.
pdf::Rect crop_from_view(const PageEntry& entry, QSizeF file_shown, QRectF dragged, QSize picture);

// `crop` within a page of `file_shown` size; nothing when less than a
// point of it is left either way.
std::optional<pdf::Rect> crop_within(const pdf::Rect& crop, QSizeF file_shown);

}  // namespace kakiro
