#pragma once

#include <QTextStream>

#include "cli/fill_options.h"
#include "engine/batch/batch_run.h"
#include "engine/batch/template_set.h"

namespace kakiro::cli {

// Exit statuses of kakiro-fill.
inline constexpr int EXIT_ALL_FILLED = 0;
inline constexpr int EXIT_PROBLEMS = 1;
inline constexpr int EXIT_USAGE = 2;

// Runs the batch the options describe: progress on `err`, the summary (or
// the dry run's choices) on `out`. Returns the exit status.
int run_fill_command(const FillOptions& options, QTextStream& out, QTextStream& err);

// What every run of kakiro-fill shares: the jobs, fonts, flattening, date,
// first number and answers the options give, and what the summary says of
// the templates.
batch::RunOptions run_options(const FillOptions& options, const batch::FolderTemplates& loaded);

// The answers of --answer; a label without one is answered blank.
batch::AskAnswer given_answers(const FillOptions& options);

}  // namespace kakiro::cli
