#pragma once

// Internal to src/engine/pdf: a page's own content, made safe to follow.

#include <vector>

#include "engine/pdf/handles.h"

namespace kakiro::pdf {

// The page's content streams as they are to stand before ours, how many
// q's must open them and Q's close them so that nothing they leave behind
// (an unmatched Q, a clip, a matrix) reaches what follows, and how many
// EMC's close the marked content they leave open (which would put what
// follows in their optional content, hidden when it is off).
struct OwnContent {
    std::vector<ObjHandle> streams;
    int saves_before = 1;
    int restores_after = 1;
    int open_marks = 0;
    int dropped_images = 0;  // inline images left out, their data damaged
};

// Entries of /Contents that are not streams are dropped. A stream that does
// not decode is replaced by the complete operators that do, as is the whole
// content when it ends inside an operand (an open string or array) that
// would swallow ours, or holds syntax after which strict readers drop the
// rest of the page. Content that needs none of this is kept as it is. How deep the content's q/Q goes is found by MuPDF's
// own content interpreter.
// Pages whose content is the same streams are looked at once per document.
OwnContent own_content(DocumentData& document, pdf_obj* page_obj, pdf_obj* resources);

}  // namespace kakiro::pdf
