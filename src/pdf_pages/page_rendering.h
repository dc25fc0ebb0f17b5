#pragma once

#include <QImage>
#include <QSizeF>

#include <vector>

#include "pdf_pages/page_entry.h"

namespace kakiro {

// Page `pno` of `doc` turned by `rot` more degrees, fitted into max_w x
// max_h pixels with its proportions (enlarged when smaller), on white.
// Throws pdf::PdfError when the page cannot be loaded or rendered.
QImage render_page(const pdf::Document& doc, int pno, int rot, int max_w, int max_h);

// Every page's shown size, its own turn applied; empty for a page that
// cannot be loaded.
std::vector<QSizeF> shown_page_sizes(const pdf::Document& doc);

}  // namespace kakiro
