#pragma once

#include <QStringList>
#include <QTextStream>

#include "cli/fill_options.h"

namespace kakiro::cli {

// kakiro-fill --print: sends `files` (what a run wrote, in its order) to
// the printer as one job and says on `err` where it went or why not.
// Returns the exit status it adds: 0, or 1 when nothing was printed.
int print_outputs(const FillOptions& options, const QStringList& files, const QString& title, QTextStream& err);

}  // namespace kakiro::cli
