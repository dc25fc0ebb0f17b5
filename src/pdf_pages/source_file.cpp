#include "pdf_pages/source_file.h"

namespace kakiro {

pdf::Document SourceFile::open() const {
    if (!file) return pdf::Document::blank(blank.width(), blank.height());
    return pdf::Document::open(file->reopen_path());
}

}  // namespace kakiro
