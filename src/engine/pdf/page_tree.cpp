#include "engine/pdf/page_tree.h"

#include <set>

namespace kakiro::pdf {
namespace {

// A tree deeper than this is not walked further; MuPDF refuses such trees.
constexpr int MAX_DEPTH = 64;

// Prunes the kids below `node`; returns the number of pages left under it.
int prune(fz_context* ctx, pdf_obj* node, std::set<int>& seen, int depth) {
    pdf_obj* kids = call(ctx, pdf_dict_get, node, PDF_NAME(Kids));
    if (!call(ctx, pdf_is_array, kids)) return 1;  // a page
    const int number = call(ctx, pdf_to_num, node);
    if (depth > MAX_DEPTH || (number > 0 && !seen.insert(number).second))
        return call(ctx, pdf_dict_get_int, node, PDF_NAME(Count));
    int pages = 0;
    for (int i = call(ctx, pdf_array_len, kids) - 1; i >= 0; --i) {
        pdf_obj* kid = call(ctx, pdf_array_get, kids, i);
        if (call(ctx, pdf_is_dict, kid))
            pages += prune(ctx, kid, seen, depth + 1);
        else
            call(ctx, pdf_array_delete, kids, i);
    }
    if (pages != call(ctx, pdf_dict_get_int, node, PDF_NAME(Count)))
        call(ctx, pdf_dict_put_int, node, PDF_NAME(Count), static_cast<int64_t>(pages));
    return pages;
}

}  // namespace

void drop_missing_kids(const PdfDocumentHandle& doc) {
    fz_context* ctx = doc.ctx();
    pdf_obj* root = call(ctx, pdf_dict_get, call(ctx, pdf_trailer, doc.get()), PDF_NAME(Root));
    pdf_obj* pages = call(ctx, pdf_dict_get, root, PDF_NAME(Pages));
    if (!call(ctx, pdf_is_dict, pages)) return;
    std::set<int> seen;
    prune(ctx, pages, seen, 0);
}

}  // namespace kakiro::pdf
