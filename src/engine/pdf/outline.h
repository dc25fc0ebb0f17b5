#pragma once

// Internal to src/engine/pdf.

#include <QString>

#include <vector>

#include "engine/pdf/handles.h"

namespace kakiro::pdf {

struct Bookmark {
    QString title;
    int page = 0;  // from 0
};

// Replaces the document's outline with one top-level entry per bookmark,
// in order, each opening its page whole; the viewer shows the outline.
void set_outline(const PdfDocumentHandle& doc, const std::vector<Bookmark>& bookmarks);

}  // namespace kakiro::pdf
