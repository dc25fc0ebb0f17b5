#pragma once

// Internal to src/engine/pdf.

#include <mupdf/fitz.h>

namespace kakiro::pdf {

// Lets every document a context opens share one copy of each standard
// font a page names without a font descriptor. MuPDF otherwise loads such
// a font anew per document and measures every glyph of it again, which
// costs more than a whole fill. The font is the same built-in data MuPDF
// would load; only its loading is shared.
void share_standard_fonts(fz_context* ctx);

// Drops the shared fonts; call before the context is dropped.
void drop_shared_fonts(fz_context* ctx);

}  // namespace kakiro::pdf
