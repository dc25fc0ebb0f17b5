#include "engine/pdf/fonts.h"

#include <QList>

#include "engine/pdf/context.h"

namespace kakiro::pdf {

double helvetica_width(const QString& text, double size) {
    thread_local FontHandle helvetica(thread_context(), call(thread_context().get(), fz_new_base14_font, "Helvetica"));
    fz_context* ctx = helvetica.ctx();
    double em = 0;
    for (const char32_t c : text.toUcs4()) {
        const int glyph = call(ctx, fz_encode_character, helvetica.get(), static_cast<int>(c));
        em += call(ctx, fz_advance_glyph, helvetica.get(), glyph, 0);
    }
    return em * size;
}

}  // namespace kakiro::pdf
