#include "engine/pdf/font_objects.h"

#include <QByteArray>
#include <QByteArrayList>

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
    call(ctx, pdf_dict_put_name, d, PDF_NAME(FontName), "Gothic");
    call(ctx, pdf_dict_put_rect, d, PDF_NAME(FontBBox), fz_make_rect(-200, -200, 1200, 1200));
    call(ctx, pdf_dict_put_int, d, PDF_NAME(Flags), static_cast<int64_t>(4));  // symbolic, sans serif
    call(ctx, pdf_dict_put_int, d, PDF_NAME(ItalicAngle), static_cast<int64_t>(0));
    call(ctx, pdf_dict_put_int, d, PDF_NAME(Ascent), static_cast<int64_t>(880));
    call(ctx, pdf_dict_put_int, d, PDF_NAME(Descent), static_cast<int64_t>(-120));
    call(ctx, pdf_dict_put_int, d, PDF_NAME(CapHeight), static_cast<int64_t>(700));
    call(ctx, pdf_dict_put_int, d, PDF_NAME(StemV), static_cast<int64_t>(80));
    return descriptor;
}

// A ToUnicode CMap mapping each two-byte code (a character of the Basic
// Multilingual Plane in UTF-16BE, as the font's encoding reads it) to the
// character it encodes. Pairs of surrogates are left to the readers' own
// Adobe-Japan1 tables: poppler refuses four-byte codes in this map.
QByteArray to_unicode_cmap(const std::set<char32_t>& chars) {
    constexpr qsizetype PER_BLOCK = 100;  // the most a bfchar block may hold
    QByteArrayList entries;
    for (const char32_t c : chars) {
        if (c > 0xffff || (c >= 0xd800 && c <= 0xdfff)) continue;
        const QByteArray code = QByteArray::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, '0');
        entries << '<' + code + "> <" + code + '>';
    }
    QByteArray cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    for (qsizetype at = 0; at < entries.size(); at += PER_BLOCK) {
        const QByteArrayList block = entries.mid(at, PER_BLOCK);
        cmap += QByteArray::number(block.size()) + " beginbfchar\n" + block.join('\n') + "\nendbfchar\n";
    }
    return cmap + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

}  // namespace

void update_japanese_to_unicode(const DocumentData& document) {
    fz_context* ctx = document.ctx();
    pdf_obj* stream = call(ctx, pdf_dict_get, document.japanese.get(), PDF_NAME(ToUnicode));
    const QByteArray cmap = to_unicode_cmap(document.japanese_chars);
    const auto* data = reinterpret_cast<const unsigned char*>(cmap.constData());
    const BufferHandle buffer(document.doc.context(),
                              call(ctx, fz_new_buffer_from_copied_data, data, static_cast<size_t>(cmap.size())));
    call(ctx, pdf_update_stream, document.doc.get(), stream, buffer.get(), 0);
}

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
    call(ctx, pdf_dict_put_name, cid_font.get(), PDF_NAME(BaseFont), "Gothic");
    pdf_obj* system = call(ctx, pdf_dict_put_dict, cid_font.get(), PDF_NAME(CIDSystemInfo), 3);
    call(ctx, pdf_dict_put_string, system, PDF_NAME(Registry), "Adobe", static_cast<size_t>(5));
    call(ctx, pdf_dict_put_string, system, PDF_NAME(Ordering), "Japan1", static_cast<size_t>(6));
    call(ctx, pdf_dict_put_int, system, PDF_NAME(Supplement), static_cast<int64_t>(6));
    call(ctx, pdf_dict_put, cid_font.get(), PDF_NAME(FontDescriptor), descriptor.get());

    ObjHandle font = new_font_dict(document, "Type0");
    // The Type0 name is the CIDFont's and the CMap's, joined by a hyphen.
    call(ctx, pdf_dict_put_name, font.get(), PDF_NAME(BaseFont), "Gothic-UniJIS-UTF16-H");
    call(ctx, pdf_dict_put_name, font.get(), PDF_NAME(Encoding), "UniJIS-UTF16-H");
    pdf_obj* descendants = call(ctx, pdf_dict_put_array, font.get(), PDF_NAME(DescendantFonts), 1);
    call(ctx, pdf_array_push, descendants, cid_font.get());
    const BufferHandle empty(document.doc.context(), call(ctx, fz_new_buffer, static_cast<size_t>(0)));
    const ObjHandle to_unicode(document.doc.context(), call(ctx, pdf_add_stream, document.doc.get(), empty.get(),
                                                            static_cast<pdf_obj*>(nullptr), 0));
    call(ctx, pdf_dict_put, font.get(), PDF_NAME(ToUnicode), to_unicode.get());
    return font;
}

}  // namespace kakiro::pdf
