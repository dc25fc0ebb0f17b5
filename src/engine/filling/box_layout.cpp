/*
 * Lays text out in two ways, both as plain positions for a caller to draw: wrapped lines in a box,
 * shrunk until the block is low enough, and single characters in a row of cells. Neither touches a
 * page, and the font enters only through the width function given.
 */
#include "engine/filling/box_layout.h"

#include <algorithm>

#include "engine/filling/line_breaking.h"

namespace kakiro {
namespace {

// How far glyphs reach below the baseline, in ems.
constexpr double DESCENT = 0.12;
constexpr double SIZE_STEP = 0.5;
constexpr double SPARE = 0.01;

// The first line takes one em and each further one a spacing: three lines at 10 pt spaced 1.2 are
// 34 points high.
double block_height(qsizetype lines, double size, double spacing) {
    return lines == 0 ? 0 : size * (1 + double(lines - 1) * spacing);
}

}  // namespace

BoxLayout lay_out_in_box(const QString& text, QSizeF box, const BoxStyle& style, const TextWidth& width_at) {
    // A style whose minimum is above its size keeps its size, since text only ever shrinks.
    const double smallest = std::min(style.min_size, style.size);
    double size = style.size;
    // A width grows with the size: each piece is measured once, at 1 pt.
    const auto em_width = [&width_at](QStringView piece) { return width_at(piece, 1); };
    const LineBreaker breaker(text, em_width);
    // The last step is cut to `smallest`, which ends the loop: from 7.2 with a minimum of 7 the
    // next size is 7.
    while (size > smallest && block_height(breaker.count(box.width(), size), size, style.line_spacing) > box.height() + SPARE)
        size = std::max(smallest, size - SIZE_STEP);
    const QStringList lines = breaker.lines(box.width(), size);
    BoxLayout layout;
    layout.size = size;
    const double block = block_height(lines.size(), size, style.line_spacing);
    const double top = style.valign == 1 ? (box.height() - block) / 2 : style.valign == 2 ? box.height() - block : 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const double width = em_width(lines[i]) * size;
        const double x = style.align == 1 ? (box.width() - width) / 2 : style.align == 2 ? box.width() - width : 0;
        // A block higher than the box has a negative `top` when centred or bottom-aligned; held at
        // 0, it runs out below and its first line stays visible.
        const double baseline = std::max(0.0, top) + ASCENT_EM * size + double(i) * size * style.line_spacing;
        layout.lines.push_back({lines[i], QPointF(std::max(0.0, x), baseline)});
        const bool outside = baseline + DESCENT * size > box.height() + SPARE || width > box.width() + SPARE;
        if (outside && !layout.overflow_line) layout.overflow_line = int(i) + 1;
    }
    return layout;
}

CellRow lay_out_cells(const QString& text, int cells, bool right, bool digits_only) {
    QList<uint> characters;
    for (const uint c : text.toUcs4()) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        // The test is on the compatibility form, so a full-width digit passes, but the character
        // is kept as typed.
        const QString plain = one.normalized(QString::NormalizationForm_KC);
        if (digits_only && !(plain.size() == 1 && plain[0].isDigit())) continue;
        characters << c;
    }
    CellRow row;
    const qsizetype placed = std::min<qsizetype>(characters.size(), std::max(0, cells));
    row.dropped = int(characters.size() - placed);
    // Three characters set right in eight cells start at cell 5, counted from 0.
    const int first = right ? cells - int(placed) : 0;
    for (qsizetype i = 0; i < placed; ++i) {
        const uint c = characters[i];
        row.chars.push_back({QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1), first + int(i)});
    }
    return row;
}

}  // namespace kakiro
