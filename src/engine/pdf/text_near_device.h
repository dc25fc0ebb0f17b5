#pragma once

// Internal to src/engine/pdf.

#include "engine/pdf/context.h"

namespace kakiro::pdf {

// A device that passes to `target` only the text objects that may have a
// character near `area`, and nothing else (clips of text are passed as text,
// their ends are not: a text extractor keeps no clip stack). Extracting the text of a small
// rectangle then costs what the text around it costs, not the whole page:
// measuring every glyph of a page is most of a fill's time otherwise.
// Throws PdfError.
fz_device* new_text_near_device(fz_context* ctx, fz_device* target, fz_rect area);

}  // namespace kakiro::pdf
