#pragma once

// Internal to src/engine/pdf.

#include "engine/pdf/handles.h"

namespace kakiro::pdf {

// Runs the page into `dev` as fz_run_page does (its content, then its
// annotations and widgets), leaving out the glyphs of each text object
// (BT ... ET) of the page's own content that can place none near `area`
// (in the page's coordinates): every line of it stands on a baseline far
// from the area, under matrices that keep a line on one baseline, in a
// font of ordinary glyphs. A field's text read off a form costs a few
// lines of the page instead of all of its glyphs. Found by a first pass
// of MuPDF's own interpreter over the content without fonts' glyphs;
// false (and `dev` to be thrown away) when the run met other text
// objects than that pass did.
bool run_page_near(const PageData& page, fz_device* dev, fz_rect area);

}  // namespace kakiro::pdf
