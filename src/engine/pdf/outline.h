#pragma once

// Internal to src/engine/pdf.

#include <QString>

#include <vector>

#include "engine/pdf/handles.h"

namespace kakiro::pdf {

// A bookmark opening a page, given by its object.
struct Bookmark {
    QString title;
    int page_object = 0;
    int generation = 0;
};

// Replaces the document's outline with one entry per bookmark, in order,
// each opening its page whole; the viewer shows the outline. Up to 100
// bookmarks are all at the top; more are put in closed groups of 100
// ("1〜100 件目"), groups of groups beyond 10,000, so that no chain of
// siblings is long.
void set_outline(const PdfDocumentHandle& doc, const std::vector<Bookmark>& bookmarks);

}  // namespace kakiro::pdf
