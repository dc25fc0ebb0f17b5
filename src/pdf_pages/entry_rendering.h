#pragma once

#include <QImage>
#include <QSizeF>

#include <vector>

#include "pdf_pages/page_entry.h"

namespace kakiro {

// The entry's page of `doc`, only its crop when it has one, turned by its
// extra rotation, fitted into max_w x max_h pixels with its proportions
// (enlarged when smaller), on white. Stops early, returning a null image,
// when `cancel` is set. Throws pdf::PdfError when the page cannot be
// loaded or rendered.
QImage render_entry(const pdf::Document& doc, const PageEntry& entry, int max_w, int max_h,
                   const pdf::RenderCancel* cancel = nullptr);

// Every page's shown size, its own turn applied; empty for a page that
// cannot be loaded.
std::vector<QSizeF> shown_page_sizes(const pdf::Document& doc);

}  // namespace kakiro
