#include "engine/pdf/fonts.h"

#include <array>

#include "engine/pdf/context.h"

namespace kakiro::pdf {

namespace {

// Advances in ems of the ASCII characters, read once from MuPDF's
// Helvetica: asking FreeType per character costs more than the fill.
const std::array<float, 128>& ascii_advances() {
    thread_local const std::array<float, 128> advances = [] {
        const ContextPtr ctx = thread_context();
        FontHandle helvetica(ctx, call(ctx.get(), fz_new_base14_font, "Helvetica"));
        std::array<float, 128> table{};
        for (int c = 0; c < 128; ++c) {
            const int glyph = call(ctx.get(), fz_encode_character, helvetica.get(), c);
            table[static_cast<size_t>(c)] = call(ctx.get(), fz_advance_glyph, helvetica.get(), glyph, 0);
        }
        return table;
    }();
    return advances;
}

}  // namespace

double helvetica_width(const QString& text, double size) {
    const std::array<float, 128>& advances = ascii_advances();
    double em = 0;
    for (const QChar c : text) {
        // Helvetica writes single bytes: anything else shows as its missing glyph.
        if (c.unicode() < 128) em += advances[c.unicode()];
    }
    return em * size;
}

}  // namespace kakiro::pdf
