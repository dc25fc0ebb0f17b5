#pragma once

// Internal to src/engine/pdf: what Document and Page hold.

#include "engine/pdf/context.h"

namespace kakiro::pdf {

struct DocumentData {
    PdfDocumentHandle doc;
};

struct PageData {
    std::shared_ptr<DocumentData> document;
    PageHandle page;

    fz_context* ctx() const { return page.ctx(); }
    pdf_page* pdf() const { return reinterpret_cast<pdf_page*>(page.get()); }
};

}  // namespace kakiro::pdf
