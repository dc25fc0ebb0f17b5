#pragma once

#include <QTextStream>

#include "cli/fill_options.h"

namespace kakiro::cli {

// Exit statuses of kakiro-fill.
inline constexpr int EXIT_ALL_FILLED = 0;
inline constexpr int EXIT_PROBLEMS = 1;
inline constexpr int EXIT_USAGE = 2;

// Runs the batch the options describe: progress on `err`, the summary (or
// the dry run's choices) on `out`. Returns the exit status.
int run_fill_command(const FillOptions& options, QTextStream& out, QTextStream& err);

}  // namespace kakiro::cli
