#pragma once

#include <QPointF>
#include <QString>

#include <vector>

#include "engine/pdf/page_writer.h"

namespace kakiro {

class EmbeddedFace;

// A stretch of text written in one font.
struct TextRun {
    QString text;
    pdf::TextFont font = pdf::TextFont::Helvetica;
};

// Without `embedded`: ASCII in Helvetica, the rest in the Japanese font.
// With it: every character it has in it, the others as without.
std::vector<TextRun> split_runs(const QString& text, const EmbeddedFace* embedded = nullptr);

// Writes one line at the baseline point `at` (page coordinates), each run
// in its font, advancing by that font's widths (the Japanese font one em a
// character). Returns the x where the text ends: `at`'s x plus the advance
// of the whole text.
double insert_text_autofont(pdf::PageWriter& page, QPointF at, const QString& text, double fontsize,
                            const EmbeddedFace* embedded = nullptr);

// The same starting `offset` from `at` on the shown page, inked: advances
// are the font's times the ink's stretch. Returns the advance written.
double insert_inked_text(pdf::PageWriter& page, QPointF at, QPointF offset, const QString& text, double fontsize,
                         const EmbeddedFace* embedded, const pdf::TextInk& ink);

// A run as insert_text_autofont places it: where it starts from the text's
// start and how far it advances, in points.
struct PlacedRun {
    TextRun run;
    double offset = 0;
    double advance = 0;
};
std::vector<PlacedRun> placed_runs(const QString& text, double fontsize, const EmbeddedFace* embedded = nullptr);

// The advance of `text` at `fontsize` as insert_text_autofont writes it:
// the width every box of a text field is measured by.
double written_width(const QString& text, double fontsize, const EmbeddedFace* embedded = nullptr);

// A line of text written as one text object, its runs in their fonts
// (black, unstretched); returns its advance. Boxed texts are written so.
double insert_text_line(pdf::PageWriter& page, QPointF at, QPointF offset, const QString& text, double fontsize,
                        const EmbeddedFace* embedded);

// The same in ems, without splitting the text into runs: a layout measures
// every piece of a text at every size it tries.
double em_width(QStringView text, const EmbeddedFace* embedded = nullptr);

}  // namespace kakiro
