/*
 * Opens a source as a blank page when it has no file, else as a picture or a document.
 */
#include "pdf_pages/source_file.h"

namespace kakiro {

pdf::Document SourceFile::open() const {
    if (!file) return pdf::Document::blank(blank.width(), blank.height());
    if (picture) return pdf::Document::picture(file->reopen_path(), fit_a4);
    return pdf::Document::open(file->reopen_path());
}

}  // namespace kakiro
