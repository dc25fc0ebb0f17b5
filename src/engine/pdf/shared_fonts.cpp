#include "engine/pdf/shared_fonts.h"

#include <mupdf/pdf.h>

#include <cstring>

namespace kakiro::pdf {
namespace {

// Plain data only: it is used inside MuPDF's callbacks, between setjmp and
// longjmp, where no C++ destructor may be skipped.
constexpr int STANDARD_FONTS = 16;

struct SharedFonts {
    const unsigned char* data[STANDARD_FONTS];
    fz_font* font[STANDARD_FONTS];
};

// MuPDF writes each document's width table into the font it loads. A font
// nobody else holds gets the next document's table in place of the last
// one's, which is freed here; a font in use is never handed out twice.
fz_font* reset_for_next_document(fz_context* ctx, fz_font* font) {
    fz_free(ctx, font->width_table);
    font->width_table = nullptr;
    font->width_count = 0;
    return fz_keep_font(ctx, font);
}

fz_font* load_shared_font(fz_context* ctx, const char* name, int bold, int italic, int needs_exact_metrics) {
    // Asked with exact metrics only for a font without descriptor, whose
    // glyphs come from the built-in data alone.
    if (!needs_exact_metrics || bold || italic) return nullptr;
    const char* clean = pdf_clean_font_name(name);
    if (clean == name) return nullptr;
    int length = 0;
    const unsigned char* data = fz_lookup_base14_font(ctx, clean, &length);
    auto* shared = static_cast<SharedFonts*>(fz_user_context(ctx));
    if (!data || !shared) return nullptr;
    int free_slot = -1;
    for (int i = 0; i < STANDARD_FONTS; ++i) {
        // A font another document holds now: MuPDF loads its own copy.
        if (shared->data[i] == data)
            return shared->font[i]->refs > 1 ? nullptr : reset_for_next_document(ctx, shared->font[i]);
        if (!shared->data[i] && free_slot < 0) free_slot = i;
    }
    fz_font* font = fz_new_font_from_memory(ctx, clean, data, length, 0, 1);
    fz_font_flags(font)->is_serif = std::strstr(clean, "Times") != nullptr;
    if (free_slot >= 0) {
        shared->data[free_slot] = data;
        shared->font[free_slot] = fz_keep_font(ctx, font);
    }
    return font;
}

}  // namespace

void share_standard_fonts(fz_context* ctx) {
    auto* shared = new SharedFonts{};
    fz_set_user_context(ctx, shared);
    fz_install_load_system_font_funcs(ctx, load_shared_font, nullptr, nullptr);
}

void drop_shared_fonts(fz_context* ctx) {
    auto* shared = static_cast<SharedFonts*>(fz_user_context(ctx));
    if (!shared) return;
    for (fz_font* font : shared->font) fz_drop_font(ctx, font);
    fz_set_user_context(ctx, nullptr);
    delete shared;
}

}  // namespace kakiro::pdf
