#pragma once

// Internal to src/engine/pdf.

#include "engine/pdf/handles.h"

namespace kakiro::pdf {

// Removes from the page tree the kids that are not dictionaries (in a
// damaged file, references to objects that are missing) and corrects the
// counts above them. Written out, such a kid becomes null, and a null in
// the page tree stops MuPDF's and poppler's walk through the pages after
// it. The pages that could be read stay, in their order.
void drop_missing_kids(const PdfDocumentHandle& doc);

// Gives every later listing of a page object that the page tree lists
// more than once its own copy of the page dictionary (contents and
// resources still shared), so that what is written on one listed page is
// never shown on another. Returns the number of copies made.
int separate_repeated_pages(const PdfDocumentHandle& doc);

// A copy of the page `original`, not yet in the tree: a page dictionary of
// its own (holding what the original inherits) that shares its contents and
// resources, with its own copy of each annotation (a copied widget joins its
// field's kids). Returns the reference to the copy.
ObjHandle page_copy(const PdfDocumentHandle& doc, pdf_obj* original);

// Puts into `page` what `from` inherits from its place in the tree
// (resources, boxes, turn), so that `page` can hang anywhere.
void inline_inherited(const PdfDocumentHandle& doc, pdf_obj* from, pdf_obj* page);

}  // namespace kakiro::pdf
