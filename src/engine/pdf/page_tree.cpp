#include "engine/pdf/page_tree.h"

#include <set>
#include <vector>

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

pdf_obj* page_tree_root(fz_context* ctx, const PdfDocumentHandle& doc) {
    pdf_obj* root = call(ctx, pdf_dict_get, call(ctx, pdf_trailer, doc.get()), PDF_NAME(Root));
    pdf_obj* pages = call(ctx, pdf_dict_get, root, PDF_NAME(Pages));
    return call(ctx, pdf_is_dict, pages) ? pages : nullptr;
}

// Gives each object met again in the tree, below the node being walked, a
// copy of its own. An intermediate node's copy has its own /Kids too, and
// the pages under it are then copied as pages met again. A node that is
// its own ancestor is left for MuPDF, which does not follow it.
class Separation {
public:
    explicit Separation(const PdfDocumentHandle& doc) : doc_(doc), ctx_(doc.ctx()) {}

    void walk(pdf_obj* node, int depth) {
        if (depth > MAX_DEPTH) return;
        const int number = call(ctx_, pdf_to_num, node);
        if (number > 0) path_.insert(number);
        pdf_obj* kids = call(ctx_, pdf_dict_get, node, PDF_NAME(Kids));
        for (int i = 0, count = call(ctx_, pdf_array_len, kids); i < count; ++i) {
            pdf_obj* kid = call(ctx_, pdf_array_get, kids, i);
            if (!call(ctx_, pdf_is_dict, kid)) continue;
            const int kid_number = call(ctx_, pdf_to_num, kid);
            if (path_.count(kid_number)) continue;
            const bool inner = call(ctx_, pdf_is_array, call(ctx_, pdf_dict_get, kid, PDF_NAME(Kids)));
            if (kid_number > 0 && !met_.insert(kid_number).second) kid = replace(kids, i, kid, node, inner);
            if (inner) walk(kid, depth + 1);
        }
        path_.erase(number);
    }

    int copies() const { return copies_; }

private:
    pdf_obj* replace(pdf_obj* kids, int index, pdf_obj* kid, pdf_obj* parent, bool inner) {
        const ObjHandle copy(doc_.context(), call(ctx_, pdf_copy_dict, kid));
        call(ctx_, pdf_dict_put, copy.get(), PDF_NAME(Parent), parent);
        if (inner) {
            const ObjHandle own_kids(doc_.context(),
                                     call(ctx_, pdf_copy_array, call(ctx_, pdf_dict_get, kid, PDF_NAME(Kids))));
            call(ctx_, pdf_dict_put, copy.get(), PDF_NAME(Kids), own_kids.get());
        }
        const ObjHandle ref(doc_.context(), call(ctx_, pdf_add_object, doc_.get(), copy.get()));
        call(ctx_, pdf_array_put, kids, index, ref.get());
        ++copies_;
        return call(ctx_, pdf_array_get, kids, index);
    }

    const PdfDocumentHandle& doc_;
    fz_context* ctx_;
    std::set<int> met_;
    std::set<int> path_;
    int copies_ = 0;
};

// A page's copy of one annotation, pointing back to `page`.
ObjHandle annotation_copy(const PdfDocumentHandle& doc, pdf_obj* annotation, pdf_obj* page) {
    fz_context* ctx = doc.ctx();
    const ObjHandle copy(doc.context(), call(ctx, pdf_copy_dict, annotation));
    call(ctx, pdf_dict_put, copy.get(), PDF_NAME(P), page);
    // A popup belongs to the original's note; the copy has none of its own.
    call(ctx, pdf_dict_del, copy.get(), PDF_NAME(Popup));
    ObjHandle ref(doc.context(), call(ctx, pdf_add_object, doc.get(), copy.get()));
    pdf_obj* kids = call(ctx, pdf_dict_get, call(ctx, pdf_dict_get, annotation, PDF_NAME(Parent)), PDF_NAME(Kids));
    if (call(ctx, pdf_is_array, kids)) call(ctx, pdf_array_push, kids, ref.get());
    return ref;
}

void copy_annotations(const PdfDocumentHandle& doc, pdf_obj* original, pdf_obj* page) {
    fz_context* ctx = doc.ctx();
    pdf_obj* annotations = call(ctx, pdf_dict_get, original, PDF_NAME(Annots));
    const int count = call(ctx, pdf_array_len, annotations);
    if (count == 0) return;
    const ObjHandle copies(doc.context(), call(ctx, pdf_new_array, doc.get(), count));
    for (int i = 0; i < count; ++i) {
        pdf_obj* annotation = call(ctx, pdf_array_get, annotations, i);
        if (!call(ctx, pdf_is_dict, annotation) || call(ctx, pdf_name_eq, call(ctx, pdf_dict_get, annotation, PDF_NAME(Subtype)), PDF_NAME(Popup)))
            continue;
        call(ctx, pdf_array_push, copies.get(), annotation_copy(doc, annotation, page).get());
    }
    call(ctx, pdf_dict_put, page, PDF_NAME(Annots), copies.get());
}

}  // namespace

ObjHandle page_copy(const PdfDocumentHandle& doc, pdf_obj* original) {
    fz_context* ctx = doc.ctx();
    const ObjHandle copy(doc.context(), call(ctx, pdf_copy_dict, original));
    // What the page inherits from the tree, it holds itself: the copy hangs
    // elsewhere in the tree.
    inline_inherited(doc, original, copy.get());
    // The structure tree and article threads know the original only.
    call(ctx, pdf_dict_del, copy.get(), PDF_NAME(StructParents));
    call(ctx, pdf_dict_del, copy.get(), PDF_NAME(B));
    ObjHandle ref(doc.context(), call(ctx, pdf_add_object, doc.get(), copy.get()));
    copy_annotations(doc, original, ref.get());
    return ref;
}

void inline_inherited(const PdfDocumentHandle& doc, pdf_obj* from, pdf_obj* page) {
    fz_context* ctx = doc.ctx();
    for (pdf_obj* key : {PDF_NAME(Resources), PDF_NAME(MediaBox), PDF_NAME(CropBox), PDF_NAME(Rotate)}) {
        pdf_obj* value = call(ctx, pdf_dict_get_inheritable, from, key);
        if (value) call(ctx, pdf_dict_put, page, key, value);
    }
}

int separate_repeated_pages(const PdfDocumentHandle& doc) {
    pdf_obj* pages = page_tree_root(doc.ctx(), doc);
    if (!pages) return 0;
    Separation separation(doc);
    separation.walk(pages, 0);
    return separation.copies();
}

void drop_missing_kids(const PdfDocumentHandle& doc) {
    fz_context* ctx = doc.ctx();
    pdf_obj* pages = page_tree_root(ctx, doc);
    if (!pages) return;
    std::set<int> seen;
    prune(ctx, pages, seen, 0);
}

}  // namespace kakiro::pdf
