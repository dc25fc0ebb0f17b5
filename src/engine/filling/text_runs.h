#pragma once

#include <QPointF>
#include <QString>

#include <vector>

#include "engine/pdf/page_writer.h"

namespace kakiro {

// A stretch of text that is all ASCII or all not.
struct TextRun {
    QString text;
    bool ascii = false;
};

std::vector<TextRun> split_runs(const QString& text);

// Writes one line at the baseline point `at` (page coordinates): ASCII runs
// in Helvetica advancing by Helvetica's widths, other runs in the Japanese
// font advancing one em per character. Returns the x where the text ends:
// `at`'s x plus the advance of the whole text.
double insert_text_autofont(pdf::PageWriter& page, QPointF at, const QString& text, double fontsize);

// The advance of `text` at `fontsize` as insert_text_autofont writes it:
// the width every box of a text field is measured by.
double written_width(const QString& text, double fontsize);

}  // namespace kakiro
