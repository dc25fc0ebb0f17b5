#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace kakiro {

// How far a line's baseline sits below its top, in ems (the Japanese
// fonts' square), and how far a single line centred in a box sits below
// the box's middle.
inline constexpr double ASCENT_EM = 0.88;
inline constexpr double CENTRED_BASELINE_DROP_EM = 0.32;

// How a text is laid out in a box: the size tried first, the smallest it
// may shrink to (half a point at a time), where it sits, and the distance
// between baselines in ems.
struct BoxStyle {
    double size = 12;
    double min_size = 6;
    int align = 0;   // 0 left, 1 centred, 2 right
    int valign = 0;  // 0 top, 1 middle, 2 bottom
    double line_spacing = 1.2;
};

// One line as laid out: its text and where its baseline starts, from the
// box's top-left corner (y down).
struct LaidLine {
    QString text;
    QPointF origin;
};

struct BoxLayout {
    double size = 0;
    std::vector<LaidLine> lines;
    // The first line (from 1) that reaches out of the box at the smallest
    // size; absent when every line is inside.
    std::optional<int> overflow_line;
};

// The width of a text at a size, in the font it is written in.
using TextWidth = std::function<double(QStringView text, double size)>;

// Lays `text` out in a box of `box` points: its own line breaks kept,
// lines wrapped at the box's width (between Japanese characters, Latin
// words whole, 禁則 at both ends), shrunk while the lines are taller than
// the box, down to the smallest size. A text that does not fit even then
// is laid out all the same, nothing dropped.
BoxLayout lay_out_in_box(const QString& text, QSizeF box, const BoxStyle& style, const TextWidth& width_at);

// One character of a text written one a cell.
struct CellChar {
    QString text;
    int cell = 0;
};

// The characters of `text` in a row of `cells` cells, from the first cell
// or, `right`, ending in the last; with `digits_only`, characters that are
// not digits (hyphens, spaces) are left out first. Characters past the
// cells are not placed: `dropped` says how many.
struct CellRow {
    std::vector<CellChar> chars;
    int dropped = 0;
};
CellRow lay_out_cells(const QString& text, int cells, bool right, bool digits_only);

}  // namespace kakiro
