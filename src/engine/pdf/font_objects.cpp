#include "engine/pdf/font_objects.h"

namespace kakiro::pdf {
namespace {

ObjHandle new_font_dict(const DocumentData& document, const char* subtype) {
    fz_context* ctx = document.ctx();
    ObjHandle font(document.doc.context(), call(ctx, pdf_add_new_dict, document.doc.get(), 6));
    call(ctx, pdf_dict_put, font.get(), PDF_NAME(Type), PDF_NAME(Font));
    call(ctx, pdf_dict_put_name, font.get(), PDF_NAME(Subtype), subtype);
    return font;
}

ObjHandle add_japanese_descriptor(const DocumentData& document) {
    fz_context* ctx = document.ctx();
    ObjHandle descriptor(document.doc.context(), call(ctx, pdf_add_new_dict, document.doc.get(), 8));
    pdf_obj* d = descriptor.get();
    call(ctx, pdf_dict_put, d, PDF_NAME(Type), PDF_NAME(FontDescriptor));
    call(ctx, pdf_dict_put_name, d, PDF_NAME(FontName), "Mincho");
    call(ctx, pdf_dict_put_rect, d, PDF_NAME(FontBBox), fz_make_rect(-200, -200, 1200, 1200));
    call(ctx, pdf_dict_put_int, d, PDF_NAME(Flags), static_cast<int64_t>(6));
    call(ctx, pdf_dict_put_int, d, PDF_NAME(ItalicAngle), static_cast<int64_t>(0));
    call(ctx, pdf_dict_put_int, d, PDF_NAME(Ascent), static_cast<int64_t>(1000));
    call(ctx, pdf_dict_put_int, d, PDF_NAME(Descent), static_cast<int64_t>(-200));
    call(ctx, pdf_dict_put_int, d, PDF_NAME(StemV), static_cast<int64_t>(80));
    return descriptor;
}

}  // namespace

ObjHandle add_helvetica(const DocumentData& document) {
    fz_context* ctx = document.ctx();
    ObjHandle font = new_font_dict(document, "Type1");
    call(ctx, pdf_dict_put_name, font.get(), PDF_NAME(BaseFont), "Helvetica");
    call(ctx, pdf_dict_put, font.get(), PDF_NAME(Encoding), PDF_NAME(WinAnsiEncoding));
    return font;
}

ObjHandle add_japanese(const DocumentData& document) {
    fz_context* ctx = document.ctx();
    const ObjHandle descriptor = add_japanese_descriptor(document);

    ObjHandle cid_font = new_font_dict(document, "CIDFontType0");
    call(ctx, pdf_dict_put_name, cid_font.get(), PDF_NAME(BaseFont), "Mincho");
    pdf_obj* system = call(ctx, pdf_dict_put_dict, cid_font.get(), PDF_NAME(CIDSystemInfo), 3);
    call(ctx, pdf_dict_put_string, system, PDF_NAME(Registry), "Adobe", static_cast<size_t>(5));
    call(ctx, pdf_dict_put_string, system, PDF_NAME(Ordering), "Japan1", static_cast<size_t>(6));
    call(ctx, pdf_dict_put_int, system, PDF_NAME(Supplement), static_cast<int64_t>(6));
    call(ctx, pdf_dict_put, cid_font.get(), PDF_NAME(FontDescriptor), descriptor.get());

    ObjHandle font = new_font_dict(document, "Type0");
    call(ctx, pdf_dict_put_name, font.get(), PDF_NAME(BaseFont), "Mincho");
    call(ctx, pdf_dict_put_name, font.get(), PDF_NAME(Encoding), "UniJIS-UTF16-H");
    pdf_obj* descendants = call(ctx, pdf_dict_put_array, font.get(), PDF_NAME(DescendantFonts), 1);
    call(ctx, pdf_array_push, descendants, cid_font.get());
    return font;
}

}  // namespace kakiro::pdf
