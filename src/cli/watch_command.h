#pragma once

#include <QTextStream>

#include "cli/fill_options.h"
#include "engine/batch/template_set.h"

namespace kakiro::cli {

// kakiro-fill --watch: fills each PDF that lands in the folder, in the
// order of arrival, until SIGTERM or Ctrl+C (the file being filled is
// finished first). One line per file on `out`, progress on `err`. Exit
// status 0, or 1 when a file failed or was warned of, or 2 when the
// folders or the journal cannot be used.
int watch_folder(const FillOptions& options, const batch::FolderTemplates& loaded, QTextStream& out, QTextStream& err);

}  // namespace kakiro::cli
