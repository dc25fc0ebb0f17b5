#include "engine/pdf/outline.h"

namespace kakiro::pdf {

void set_outline(const PdfDocumentHandle& doc, const std::vector<Bookmark>& bookmarks) {
    fz_context* ctx = doc.ctx();
    pdf_document* pdf = doc.get();
    pdf_obj* catalog = call(ctx, pdf_dict_get, call(ctx, pdf_trailer, pdf), PDF_NAME(Root));
    if (bookmarks.empty()) {
        call(ctx, pdf_dict_del, catalog, PDF_NAME(Outlines));
        return;
    }
    const ObjHandle outlines(doc.context(), call(ctx, pdf_add_new_dict, pdf, 4));
    call(ctx, pdf_dict_put, outlines.get(), PDF_NAME(Type), PDF_NAME(Outlines));
    std::vector<ObjHandle> items;
    for (const Bookmark& bookmark : bookmarks) {
        ObjHandle item(doc.context(), call(ctx, pdf_add_new_dict, pdf, 5));
        call(ctx, pdf_dict_put_text_string, item.get(), PDF_NAME(Title), bookmark.title.toUtf8().constData());
        call(ctx, pdf_dict_put, item.get(), PDF_NAME(Parent), outlines.get());
        pdf_obj* destination = call(ctx, pdf_dict_put_array, item.get(), PDF_NAME(Dest), 2);
        call(ctx, pdf_array_push, destination, call(ctx, pdf_lookup_page_obj, pdf, bookmark.page));
        call(ctx, pdf_array_push, destination, PDF_NAME(Fit));
        if (!items.empty()) {
            call(ctx, pdf_dict_put, items.back().get(), PDF_NAME(Next), item.get());
            call(ctx, pdf_dict_put, item.get(), PDF_NAME(Prev), items.back().get());
        }
        items.push_back(std::move(item));
    }
    call(ctx, pdf_dict_put, outlines.get(), PDF_NAME(First), items.front().get());
    call(ctx, pdf_dict_put, outlines.get(), PDF_NAME(Last), items.back().get());
    call(ctx, pdf_dict_put_int, outlines.get(), PDF_NAME(Count), static_cast<int64_t>(bookmarks.size()));
    call(ctx, pdf_dict_put, catalog, PDF_NAME(Outlines), outlines.get());
    call(ctx, pdf_dict_put, catalog, PDF_NAME(PageMode), PDF_NAME(UseOutlines));
}

}  // namespace kakiro::pdf
