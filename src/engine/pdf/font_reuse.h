#pragma once

// Internal to src/engine/pdf.

#include "engine/pdf/context.h"

namespace kakiro::pdf {

// Before the text of `page` is read: each font of the page that is a
// standard font named in plain words (no font file, no ToUnicode stream,
// no Type 3 glyphs), whose very words a document of this context named
// before, is handed to MuPDF as it was loaded then. The files of a batch
// name their fonts alike, and MuPDF otherwise builds each anew per
// document, looking every glyph name of its encoding up in the font: most
// of reading a field's text off a form. The rest of the page's fonts load
// as before. Never throws: a font that cannot be looked at loads as before.
void reuse_page_fonts(fz_context* ctx, pdf_document* doc, pdf_obj* page);

// Drops what the context kept; call before the context is dropped.
void drop_reused_fonts(fz_context* ctx);

}  // namespace kakiro::pdf
