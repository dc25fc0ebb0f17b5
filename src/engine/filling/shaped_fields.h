#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "engine/pdf/page_writer.h"
#include "engine/records/field.h"

namespace kakiro {

class EmbeddedFace;

// Fields drawn in the shape of the paper form. Each writes from `anchor`
// (the field's top-left corner, page coordinates) along the shown page,
// and adds a line naming the field to `warnings` for what does not go as
// asked.

// A boxed text as it is written: each line (in cells, each character) with
// its baseline's start from the box's top-left corner and its size; the
// first line that does not fit, and the characters past the last cell.
// The editor draws the same, so the canvas shows what the fill writes.
struct PlacedLine {
    QString text;
    QPointF origin;
    double size = 0;
};
struct BoxedText {
    std::vector<PlacedLine> lines;
    std::optional<int> overflow_line;
    int dropped_cells = 0;
};
BoxedText boxed_text(const Field& field, QSizeF box, const QString& text, const EmbeddedFace* embedded);

// A text laid out in the field's box (wrapped, shrunk down to its smallest
// size, aligned), or one character a cell when the field has "cells".
// Nothing of the text is dropped but characters past the last cell.
void write_boxed_text(pdf::PageWriter& writer, QPointF anchor, QSizeF box, const Field& field, const QString& text,
                      const EmbeddedFace* embedded, QStringList& warnings);

// A pen's line on paper: the ellipses and the drawn check marks.
inline constexpr double MARK_STROKE = 1.2;

// One stroke of a check mark, from the top-left corner of its box: a line
// from `a` to `b`, a filled square with corners `a` and `b`, or a filled
// disc about `a` of radius `b.x()`. The editor paints the same strokes.
struct MarkStroke {
    enum class Kind { Line, Square, Disc } kind = Kind::Line;
    QPointF a;
    QPointF b;
};
std::vector<MarkStroke> check_mark_strokes(const QString& mark, QSizeF box);

// The options `value` circles, by position (one, or several separated by
// 、 or ,; each compared trimmed and after NFKC); absent when a part of it
// names no option.
std::optional<std::vector<int>> circled_options(const Field& field, const QString& value);

// The field's mark in its box when `value` says on; false when it says off
// (nothing drawn) and, with a warning, when it says neither.
bool write_check_mark(pdf::PageWriter& writer, QPointF anchor, QSizeF box, const Field& field, const QString& value,
                      QStringList& warnings);

// An ellipse around each option `value` names (one, or several separated
// by 、 or ,); false when it names none (nothing drawn) and, with a warning
// naming the options, when a part of it names no option (nothing is
// circled then).
bool write_choice_mark(pdf::PageWriter& writer, const Field& field, const QString& value, QStringList& warnings);

}  // namespace kakiro
