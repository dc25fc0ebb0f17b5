#include "engine/pdf/fonts.h"

#include <array>

namespace kakiro::pdf {

namespace {

// Helvetica's advances in thousandths of an em for the printable ASCII
// codes 32 to 126 under WinAnsiEncoding, as we write the font: the standard
// metrics every viewer applies to it, and those of the face MuPDF draws it
// with. Asking FreeType for them instead costs a third of a one-page fill.
constexpr std::array<int, 95> PRINTABLE_WIDTHS{
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667, 611, 778,
    722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278,
    278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};

}  // namespace

double helvetica_width(QStringView text, double size) {
    int thousandths = 0;
    for (const QChar c : text) {
        // Control codes have no glyph of their own and advance nothing.
        const char16_t code = c.unicode();
        if (code >= 32 && code <= 126) thousandths += PRINTABLE_WIDTHS[code - 32];
    }
    return thousandths / 1000.0 * size;
}

}  // namespace kakiro::pdf
