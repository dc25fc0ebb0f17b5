/*
 * Builds the PDF font dictionaries that written text refers to: a plain Helvetica, a Japanese
 * Type0 font left to the viewer's own face, and a Type0 font around an embedded face. The two
 * Type0 fonts are built in two stages, because what they must say depends on the text written
 * later. The add functions create the dictionaries, and the closing functions read the glyphs or
 * characters gathered in DocumentData and fill in the rest. So finish_embedded and
 * update_japanese_to_unicode have to run after the last text is written and before the file is
 * saved. The closing functions find their font through the handles kept in DocumentData.
 */
#include "engine/pdf/font_objects.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QCryptographicHash>

#include <cstring>
#include <vector>

#include "engine/fonts/embedded_face.h"
#include "engine/pdf/deflate.h"

namespace kakiro::pdf {
namespace {

// The dictionary is added to the document as an indirect object, so the returned handle is a
// reference that other dictionaries can point to while entries are still being put into it. The 6
// is only an initial capacity.
ObjHandle new_font_dict(const DocumentData& document, const char* subtype) {
    fz_context* ctx = document.ctx();
    ObjHandle font(document.doc.context(), call(ctx, pdf_add_new_dict, document.doc.get(), 6));
    call(ctx, pdf_dict_put, font.get(), PDF_NAME(Type), PDF_NAME(Font));
    call(ctx, pdf_dict_put_name, font.get(), PDF_NAME(Subtype), subtype);
    return font;
}

// A CIDFont of Adobe's `ordering` with its descriptor; its name, when
// known now, first, as the font has always been written.
ObjHandle new_cid_font(const DocumentData& document, const char* subtype, const char* base_font, const char* ordering,
                       int supplement, pdf_obj* descriptor) {
    fz_context* ctx = document.ctx();
    ObjHandle cid_font = new_font_dict(document, subtype);
    // The embedded font passes null here, since its name is made from its glyphs; finish_embedded
    // puts the name in later.
    if (base_font) call(ctx, pdf_dict_put_name, cid_font.get(), PDF_NAME(BaseFont), base_font);
    // The inner dictionary belongs to cid_font and is only borrowed here, so it gets no handle of
    // its own.
    pdf_obj* system = call(ctx, pdf_dict_put_dict, cid_font.get(), PDF_NAME(CIDSystemInfo), 3);
    call(ctx, pdf_dict_put_string, system, PDF_NAME(Registry), "Adobe", static_cast<size_t>(5));
    call(ctx, pdf_dict_put_string, system, PDF_NAME(Ordering), ordering, std::strlen(ordering));
    call(ctx, pdf_dict_put_int, system, PDF_NAME(Supplement), static_cast<int64_t>(supplement));
    call(ctx, pdf_dict_put, cid_font.get(), PDF_NAME(FontDescriptor), descriptor);
    return cid_font;
}

// Describes a font whose file is not in the document: a viewer picks a substitute face from the
// flags and metrics given here. The measures are in thousandths of an em.
ObjHandle add_japanese_descriptor(const DocumentData& document) {
    fz_context* ctx = document.ctx();
    ObjHandle descriptor(document.doc.context(), call(ctx, pdf_add_new_dict, document.doc.get(), 8));
    pdf_obj* d = descriptor.get();
    call(ctx, pdf_dict_put, d, PDF_NAME(Type), PDF_NAME(FontDescriptor));
    call(ctx, pdf_dict_put_name, d, PDF_NAME(FontName), "Gothic");
    call(ctx, pdf_dict_put_rect, d, PDF_NAME(FontBBox), fz_make_rect(-200, -200, 1200, 1200));
    call(ctx, pdf_dict_put_int, d, PDF_NAME(Flags), static_cast<int64_t>(4));  // symbolic, sans serif
    call(ctx, pdf_dict_put_int, d, PDF_NAME(ItalicAngle), static_cast<int64_t>(0));
    // Ascent and descent together span 880 + 120 = 1000, exactly one em.
    call(ctx, pdf_dict_put_int, d, PDF_NAME(Ascent), static_cast<int64_t>(880));
    call(ctx, pdf_dict_put_int, d, PDF_NAME(Descent), static_cast<int64_t>(-120));
    call(ctx, pdf_dict_put_int, d, PDF_NAME(CapHeight), static_cast<int64_t>(700));
    call(ctx, pdf_dict_put_int, d, PDF_NAME(StemV), static_cast<int64_t>(80));
    return descriptor;
}

// Pads to four digits but never shortens: 0x41 gives "0041", while a value above 0xffff would give
// five digits and no longer be a two-byte code. Callers pass single UTF-16 units or two-byte
// codes.
QByteArray hex4(unsigned value) {
    return QByteArray::number(value, 16).toUpper().rightJustified(4, '0');
}

// The bfchar lines of a CMap in blocks of at most a hundred, as the format allows.
QByteArray bfchar_blocks(const QByteArrayList& entries) {
    constexpr qsizetype PER_BLOCK = 100;
    QByteArray blocks;
    // 250 entries give blocks of 100, 100 and 50, as mid() stops at the end of the list. No
    // entries give no block at all, which still leaves a well-formed CMap.
    for (qsizetype at = 0; at < entries.size(); at += PER_BLOCK) {
        const QByteArrayList block = entries.mid(at, PER_BLOCK);
        blocks += QByteArray::number(block.size()) + " beginbfchar\n" + block.join('\n') + "\nendbfchar\n";
    }
    return blocks;
}

// A ToUnicode CMap of two-byte codes holding `blocks`.
QByteArray cmap_text(const QByteArray& blocks) {
    return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
           "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
           "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
           "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n" +
           blocks + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// A ToUnicode CMap mapping each two-byte code (a character of the Basic
// Multilingual Plane in UTF-16BE, as the font's encoding reads it) to the
// character it encodes. Pairs of surrogates are left to the readers' own
// Adobe-Japan1 tables: poppler refuses four-byte codes in this map.
QByteArray to_unicode_cmap(const std::set<char32_t>& chars) {
    QByteArrayList entries;
    for (const char32_t c : chars) {
        // Besides characters beyond two bytes this skips lone surrogate values, which are no
        // characters and have no valid UTF-16 target.
        if (c > 0xffff || (c >= 0xd800 && c <= 0xdfff)) continue;
        entries << '<' + hex4(uint(c)) + "> <" + hex4(uint(c)) + '>';
    }
    return cmap_text(bfchar_blocks(entries));
}

using EmbeddedGlyphs = std::map<unsigned, DocumentData::EmbeddedGlyph>;

// The glyphs by their codes: codes run from 1 without a gap.
std::vector<unsigned> glyphs_by_code(const EmbeddedGlyphs& glyphs) {
    // One slot more than there are glyphs, because slot 0 stays glyph 0, the missing glyph. Glyph
    // 70 with code 1 and glyph 50 with code 2 give {0, 70, 50}. A gap in the codes would make the
    // largest one index past the end.
    std::vector<unsigned> by_code(glyphs.size() + 1, 0);
    for (const auto& [glyph, written] : glyphs) by_code[written.code] = glyph;
    return by_code;
}

// Each code written to the character its glyph stands for, in UTF-16BE.
QByteArray glyph_cmap(const EmbeddedGlyphs& glyphs) {
    QByteArrayList entries;
    for (const auto& entry : glyphs) {
        // A character beyond the Basic Multilingual Plane becomes two units here: U+20BB7 is
        // written as <D842DFB7>. That works in this map because the code on the left is still two
        // bytes, whatever the character.
        const QString text = QString::fromUcs4(&entry.second.character, 1);
        QByteArray target;
        for (const QChar unit : text) target += hex4(unit.unicode());
        entries << '<' + hex4(entry.second.code) + "> <" + target + '>';
    }
    return cmap_text(bfchar_blocks(entries));
}

// /W: the widths of codes 1 to n, one run.
void put_widths(const DocumentData& document, pdf_obj* cid_font, const std::vector<unsigned>& by_code) {
    fz_context* ctx = document.ctx();
    // The array takes the form [1 [w1 w2 ...]]: the first code, then the widths of the codes that
    // follow on from it. This relies on the codes having no gap. The advances go in unscaled, so
    // they must be in thousandths of an em.
    pdf_obj* widths = call(ctx, pdf_dict_put_array, cid_font, PDF_NAME(W), 2);
    call(ctx, pdf_array_push_int, widths, static_cast<int64_t>(1));
    pdf_obj* run = call(ctx, pdf_array_push_array, widths, int(by_code.size()));
    // Starts at 1 to match the first code pushed above; starting at 0 would shift every width by
    // one code.
    for (size_t code = 1; code < by_code.size(); ++code)
        call(ctx, pdf_array_push_real, run, document.embedded_face->advance(by_code[code]));
}

// /CIDToGIDMap: each code's glyph in the subset, two bytes each.
QByteArray code_to_glyph_map(const std::vector<unsigned>& by_code, const std::map<unsigned, unsigned>& in_subset) {
    QByteArray map;
    for (size_t code = 0; code < by_code.size(); ++code) {
        const auto found = in_subset.find(by_code[code]);
        // Code 0 and glyphs the subset does not hold both go to glyph 0, so the map keeps two
        // bytes for every code and later codes stay in place.
        const unsigned glyph = code == 0 || found == in_subset.end() ? 0 : found->second;
        // High byte first: glyph 300 (0x012C) is written as 01 2C. A reader finds code n at byte
        // 2n, so code 5 is at bytes 10 and 11.
        map += char(glyph >> 8);
        map += char(glyph & 0xff);
    }
    return map;
}

// Six capitals naming the subset, from its glyphs: the same glyphs, the same name.
QByteArray subset_tag(const EmbeddedGlyphs& glyphs) {
    QByteArray numbers;
    // The map iterates in glyph order, so the order in which the text first used the glyphs does
    // not change the tag. The space keeps glyphs 1 and 23 apart from 12 and 3.
    for (const auto& entry : glyphs) numbers += QByteArray::number(entry.first) + ' ';
    const QByteArray hash = QCryptographicHash::hash(numbers, QCryptographicHash::Sha1);
    QByteArray tag;
    // The cast matters where char is signed: a negative remainder would fall outside A to Z. A
    // byte of 200 gives 200 % 26 = 18, the letter S.
    for (int i = 0; i < 6; ++i) tag += char('A' + quint8(hash[i]) % 26);
    return tag;
}

// Compresses the bytes before MuPDF sees them and adds them as a new indirect stream, whose
// dictionary can still take further entries through the returned handle.
ObjHandle new_stream(const DocumentData& document, const QByteArray& bytes) {
    fz_context* ctx = document.ctx();
    const QByteArray packed = deflate_bytes(bytes);
    const auto* data = reinterpret_cast<const unsigned char*>(packed.constData());
    const BufferHandle buffer(document.doc.context(),
                              call(ctx, fz_new_buffer_from_copied_data, data, static_cast<size_t>(packed.size())));
    ObjHandle dict(document.doc.context(), call(ctx, pdf_new_dict, document.doc.get(), 2));
    call(ctx, pdf_dict_put, dict.get(), PDF_NAME(Filter), PDF_NAME(FlateDecode));
    // The final 1 says the bytes are already encoded as /Filter states, so MuPDF stores them as
    // they are. With 0 they would be taken for plain content.
    return ObjHandle(document.doc.context(), call(ctx, pdf_add_stream, document.doc.get(), buffer.get(), dict.get(), 1));
}

}  // namespace

// Creates the font early so that pages can refer to it while text is still being written. It is
// incomplete until finish_embedded has run: until then it has no name, widths, glyph map or font
// file.
ObjHandle add_embedded(const DocumentData& document, const EmbeddedFace& face) {
    fz_context* ctx = document.ctx();
    const EmbeddedFace::Metrics& m = face.metrics();
    ObjHandle descriptor(document.doc.context(), call(ctx, pdf_add_new_dict, document.doc.get(), 10));
    pdf_obj* d = descriptor.get();
    call(ctx, pdf_dict_put, d, PDF_NAME(Type), PDF_NAME(FontDescriptor));
    call(ctx, pdf_dict_put_rect, d, PDF_NAME(FontBBox), fz_make_rect(float(m.x_min), float(m.y_min), float(m.x_max), float(m.y_max)));
    call(ctx, pdf_dict_put_int, d, PDF_NAME(Flags), static_cast<int64_t>(4));  // symbolic
    call(ctx, pdf_dict_put_int, d, PDF_NAME(ItalicAngle), static_cast<int64_t>(0));
    call(ctx, pdf_dict_put_int, d, PDF_NAME(Ascent), static_cast<int64_t>(m.ascent));
    call(ctx, pdf_dict_put_int, d, PDF_NAME(Descent), static_cast<int64_t>(m.descent));
    call(ctx, pdf_dict_put_int, d, PDF_NAME(CapHeight), static_cast<int64_t>(m.ascent));
    call(ctx, pdf_dict_put_int, d, PDF_NAME(StemV), static_cast<int64_t>(80));

    // The Identity ordering ties the CIDs to no Adobe character collection; they mean only what
    // this font's own /CIDToGIDMap says.
    ObjHandle cid_font = new_cid_font(document, "CIDFontType2", nullptr, "Identity", 0, descriptor.get());

    ObjHandle font = new_font_dict(document, "Type0");
    // Identity-H takes each two-byte code as the CID itself, so the codes in page content index /W
    // and /CIDToGIDMap directly.
    call(ctx, pdf_dict_put, font.get(), PDF_NAME(Encoding), PDF_NAME(Identity_H));
    pdf_obj* descendants = call(ctx, pdf_dict_put_array, font.get(), PDF_NAME(DescendantFonts), 1);
    call(ctx, pdf_array_push, descendants, cid_font.get());
    return font;
}

// Needs document.embedded, made by add_embedded, and document.embedded_face to be set. Entries are
// put by key, so running it again after more glyphs were written replaces the earlier ones instead
// of adding to them.
void finish_embedded(const DocumentData& document) {
    fz_context* ctx = document.ctx();
    const EmbeddedFace& face = *document.embedded_face;
    pdf_obj* font = document.embedded.get();
    // Only the Type0 font has a handle in DocumentData; the CIDFont and descriptor are reached
    // through it and are borrowed from it.
    pdf_obj* cid_font = call(ctx, pdf_array_get, call(ctx, pdf_dict_get, font, PDF_NAME(DescendantFonts)), 0);
    pdf_obj* descriptor = call(ctx, pdf_dict_get, cid_font, PDF_NAME(FontDescriptor));
    // Readers recognise a subset by six capitals and a plus sign before the name. The same name
    // has to stand in all three dictionaries.
    const QByteArray name = subset_tag(document.embedded_glyphs) + '+' + face.postscript_name().toLatin1();
    call(ctx, pdf_dict_put_name, font, PDF_NAME(BaseFont), name.constData());
    call(ctx, pdf_dict_put_name, cid_font, PDF_NAME(BaseFont), name.constData());
    call(ctx, pdf_dict_put_name, descriptor, PDF_NAME(FontName), name.constData());
    const std::vector<unsigned> by_code = glyphs_by_code(document.embedded_glyphs);
    put_widths(document, cid_font, by_code);
    std::set<unsigned> glyphs;
    for (const auto& entry : document.embedded_glyphs) glyphs.insert(entry.first);
    // The subset numbers its glyphs anew; subset.glyphs leads from the face's glyph numbers to
    // those in the cut-down file.
    const EmbeddedFace::Subset subset = face.subset(glyphs);
    // An empty file means the face could not be cut down. Going on would leave codes that no
    // viewer could draw, as their meaning lies only in this font.
    if (subset.file.isEmpty()) throw PdfError("埋め込むフォントを作れません");
    const ObjHandle file_stream = new_stream(document, subset.file);
    // /Length1 is the size of the font file once decompressed, hence subset.file and not the
    // packed bytes.
    call(ctx, pdf_dict_put_int, file_stream.get(), PDF_NAME(Length1), static_cast<int64_t>(subset.file.size()));
    call(ctx, pdf_dict_put, descriptor, PDF_NAME(FontFile2), file_stream.get());
    // The map must come from the same subset call as the font file, or codes would draw other
    // glyphs. The temporary handle may go after this statement, since the dictionary holds its own
    // reference.
    call(ctx, pdf_dict_put, cid_font, PDF_NAME(CIDToGIDMap),
         new_stream(document, code_to_glyph_map(by_code, subset.glyphs)).get());
    call(ctx, pdf_dict_put, font, PDF_NAME(ToUnicode), new_stream(document, glyph_cmap(document.embedded_glyphs)).get());
}

// Replaces the content of the stream made by add_japanese and keeps its object, so the font's
// reference stays valid and repeated calls leave no old maps behind. The whole map is rebuilt from
// japanese_chars each time.
void update_japanese_to_unicode(const DocumentData& document) {
    fz_context* ctx = document.ctx();
    pdf_obj* stream = call(ctx, pdf_dict_get, document.japanese.get(), PDF_NAME(ToUnicode));
    const QByteArray cmap = to_unicode_cmap(document.japanese_chars);
    const auto* data = reinterpret_cast<const unsigned char*>(cmap.constData());
    const BufferHandle buffer(document.doc.context(),
                              call(ctx, fz_new_buffer_from_copied_data, data, static_cast<size_t>(cmap.size())));
    // The 0 marks the content as uncompressed; Document::save deflates streams when it writes.
    call(ctx, pdf_update_stream, document.doc.get(), stream, buffer.get(), 0);
}

// Helvetica is one of the standard fonts, so no widths or descriptor are needed. The encoding has
// to stay WinAnsiEncoding, which the width table behind helvetica_width assumes.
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

    // No /W or /DW is written, so the format's default width of 1000 applies to every glyph: one
    // em.
    ObjHandle cid_font = new_cid_font(document, "CIDFontType0", "Gothic", "Japan1", 6, descriptor.get());

    ObjHandle font = new_font_dict(document, "Type0");
    // The Type0 name is the CIDFont's and the CMap's, joined by a hyphen.
    call(ctx, pdf_dict_put_name, font.get(), PDF_NAME(BaseFont), "Gothic-UniJIS-UTF16-H");
    // This predefined CMap reads text as big-endian UTF-16 and leads to Adobe-Japan1 CIDs, so it
    // must go with the Japan1 ordering above.
    call(ctx, pdf_dict_put_name, font.get(), PDF_NAME(Encoding), "UniJIS-UTF16-H");
    pdf_obj* descendants = call(ctx, pdf_dict_put_array, font.get(), PDF_NAME(DescendantFonts), 1);
    call(ctx, pdf_array_push, descendants, cid_font.get());
    // An empty stream holds the place of the map, so that update_japanese_to_unicode has an object
    // to rewrite.
    const BufferHandle empty(document.doc.context(), call(ctx, fz_new_buffer, static_cast<size_t>(0)));
    const ObjHandle to_unicode(document.doc.context(), call(ctx, pdf_add_stream, document.doc.get(), empty.get(),
                                                            static_cast<pdf_obj*>(nullptr), 0));
    call(ctx, pdf_dict_put, font.get(), PDF_NAME(ToUnicode), to_unicode.get());
    return font;
}

}  // namespace kakiro::pdf
