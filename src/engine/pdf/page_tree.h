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

// Appends `times` copies of the first `count` pages, in order. A copy is a
// page dictionary of its own that shares the page's contents and resources
// (so they are stored once however many copies there are) and carries its
// own copy of each annotation; a copied widget joins its field's kids.
void append_page_copies(const PdfDocumentHandle& doc, int count, int times);

}  // namespace kakiro::pdf
