#include "engine/pdf/font_reuse.h"

#include <QByteArray>

#include <map>
#include <mutex>
#include <optional>

namespace kakiro::pdf {
namespace {

// Fonts kept per context; past this a new one loads as before.
constexpr size_t MOST_KEPT = 32;
// How deep a font's words may nest (the font, its descriptor or encoding, their arrays).
constexpr int MOST_DEPTH = 4;

std::mutex kept_mutex;
std::map<fz_context*, std::map<QByteArray, pdf_font_desc*>> kept_fonts;

bool is_name(fz_context* ctx, pdf_obj* obj, pdf_obj* name) {
    return call(ctx, pdf_name_eq, obj, name) != 0;
}

// The words of `obj` with every reference followed, or absent where a
// stream (a font file, a ToUnicode map) or too deep a nesting makes them
// more than words.
bool append_words(fz_context* ctx, pdf_obj* obj, int depth, QByteArray& words) {
    if (depth > MOST_DEPTH) return false;
    if (pdf_is_indirect(ctx, obj)) {
        if (call(ctx, pdf_is_stream, obj)) return false;
        obj = call(ctx, pdf_resolve_indirect, obj);
    }
    // A direct object: MuPDF's accessors below only read it, and throw nothing.
    if (pdf_is_name(ctx, obj)) {
        words += '/' + QByteArray(pdf_to_name(ctx, obj));
    } else if (pdf_is_int(ctx, obj)) {
        words += QByteArray::number(pdf_to_int64(ctx, obj));
    } else if (pdf_is_real(ctx, obj)) {
        words += QByteArray::number(pdf_to_real(ctx, obj), 'g', 9);
    } else if (pdf_is_string(ctx, obj)) {
        words += '(' + QByteArray(pdf_to_str_buf(ctx, obj), qsizetype(pdf_to_str_len(ctx, obj))).toHex() + ')';
    } else if (pdf_is_bool(ctx, obj)) {
        words += pdf_to_bool(ctx, obj) ? "true" : "false";
    } else if (pdf_is_array(ctx, obj)) {
        words += '[';
        for (int i = 0, n = pdf_array_len(ctx, obj); i < n; ++i) {
            if (!append_words(ctx, pdf_array_get(ctx, obj, i), depth + 1, words)) return false;
            words += ' ';
        }
        words += ']';
    } else if (pdf_is_dict(ctx, obj)) {
        words += "<<";
        for (int i = 0, n = pdf_dict_len(ctx, obj); i < n; ++i) {
            words += '/' + QByteArray(pdf_to_name(ctx, pdf_dict_get_key(ctx, obj, i))) + ' ';
            if (!append_words(ctx, pdf_dict_get_val(ctx, obj, i), depth + 1, words)) return false;
            words += ' ';
        }
        words += ">>";
    } else {
        words += "null";
    }
    return true;
}

// The words of a font that can be reused: a simple font of the standard
// kinds, without a ToUnicode map or a font file of its own.
std::optional<QByteArray> reusable_words(fz_context* ctx, pdf_obj* font) {
    if (!call(ctx, pdf_is_dict, font)) return std::nullopt;
    pdf_obj* kind = call(ctx, pdf_dict_get, font, PDF_NAME(Subtype));
    if (!is_name(ctx, kind, PDF_NAME(Type1)) && !is_name(ctx, kind, PDF_NAME(TrueType)) && !is_name(ctx, kind, PDF_NAME(MMType1)))
        return std::nullopt;
    if (call(ctx, pdf_dict_get, font, PDF_NAME(ToUnicode))) return std::nullopt;
    QByteArray words;
    if (!append_words(ctx, font, 0, words)) return std::nullopt;
    return words;
}

// Hands MuPDF the font kept for `words` as the loaded `font`, or loads it
// and keeps it.
// The fonts `ctx` keeps; only its own thread uses them, and another
// context's coming or going leaves them where they are.
std::map<QByteArray, pdf_font_desc*>& kept_by(fz_context* ctx) {
    const std::lock_guard lock(kept_mutex);
    return kept_fonts[ctx];
}

void reuse_font(fz_context* ctx, pdf_document* doc, pdf_obj* resources, pdf_obj* font, const QByteArray& words) {
    std::map<QByteArray, pdf_font_desc*>& kept = kept_by(ctx);
    const auto found = kept.find(words);
    if (found == kept.end()) {
        if (kept.size() >= MOST_KEPT) return;
        kept.emplace(words, call(ctx, pdf_load_font, doc, resources, font));
        return;
    }
    pdf_font_desc* desc = found->second;
    auto* loaded = static_cast<pdf_font_desc*>(call(ctx, pdf_find_item, desc->storable.drop, font));
    if (loaded) return pdf_drop_font(ctx, loaded);
    call(ctx, pdf_store_item, font, static_cast<void*>(desc), desc->size);
}

}  // namespace

void reuse_page_fonts(fz_context* ctx, pdf_document* doc, pdf_obj* page) {
    try {
        pdf_obj* resources = call(ctx, pdf_dict_get_inheritable, page, PDF_NAME(Resources));
        pdf_obj* fonts = call(ctx, pdf_dict_get, resources, PDF_NAME(Font));
        for (int i = 0, n = call(ctx, pdf_dict_len, fonts); i < n; ++i) {
            pdf_obj* font = call(ctx, pdf_dict_get_val, fonts, i);
            if (const std::optional<QByteArray> words = reusable_words(ctx, font)) reuse_font(ctx, doc, resources, font, *words);
        }
    } catch (const PdfError&) {
        // The page's fonts load as MuPDF loads them.
    }
}

void drop_reused_fonts(fz_context* ctx) {
    const std::lock_guard lock(kept_mutex);
    const auto found = kept_fonts.find(ctx);
    if (found == kept_fonts.end()) return;
    for (const auto& [words, desc] : found->second) pdf_drop_font(ctx, desc);
    kept_fonts.erase(found);
}

}  // namespace kakiro::pdf
