#pragma once

#include <QSizeF>

#include <memory>

#include "engine/pdf/document.h"
#include "engine/pinned_file.h"

namespace kakiro {

// How a worker thread opens its own copy of a source: MuPDF documents
// never cross threads.
struct SourceFile {
    std::shared_ptr<const PinnedFile> file;  // null for a blank page made here
    QSizeF blank;                            // the size of that blank page, in points
    // A picture made a page, as it was added (fitted to A4 or not).
    bool picture = false;
    bool fit_a4 = false;

    // Throws pdf::PdfError as Document::open does.
    pdf::Document open() const;

    bool operator==(const SourceFile&) const = default;
};

}  // namespace kakiro
