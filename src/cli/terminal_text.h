#pragma once

#include <QString>

#include "engine/batch/batch_run.h"

namespace kakiro::cli {

// `text` as a terminal should show it: control characters (a tab, a bell,
// an escape sequence) and the marks that reorder a line (a right-to-left
// override, U+202E) written as \t, \x07, \u202e..., so that names and data
// can neither sound nor move what is printed. Line breaks are kept only
// when `keep_line_breaks` (our own messages of several lines); in a name or
// a cell they are shown as \n, so they cannot make a line of their own.
QString terminal_text(const QString& text, bool keep_line_breaks = false);

// The run's summary with every line it lists shown that way.
QString terminal_summary(batch::BatchResult result);

}  // namespace kakiro::cli
