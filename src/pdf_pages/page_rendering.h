#pragma once

#include <QImage>

#include "pdf_pages/page_entry.h"

namespace kakiro {

// The entry's page with its extra rotation, fitted into max_w x max_h
// pixels with its proportions (enlarged when smaller), on white.
// Throws pdf::PdfError when the page cannot be loaded or rendered.
QImage render_page(const Source& source, const PageEntry& p, int max_w, int max_h);

// The warning for a page that cannot be shown.
QString render_problem_text(const Source& source, const PageEntry& p, const QString& reason);

}  // namespace kakiro
