#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

namespace kakiro::merge {

// Whether a data file is an Excel workbook by its name (.xlsx, .xlsm) or
// an old or protected one that is refused (.xls).
bool is_workbook(const QString& path);

// The names of the workbook's sheets, in its order. Throws DataError as
// write_sheet_as_csv does.
QStringList workbook_sheets(const QString& path);

// Writes one sheet of the workbook at `path` (`sheet` by its name; empty:
// the first) to `out` as UTF-8 CSV, every cell as Excel shows it: shared
// and inline strings, numbers by their number format, booleans, formulas
// by their saved results; rows and columns Excel hides are read as the
// others, and `notes` says so. The sheet is read as a stream, never as a
// tree. Throws DataError: an .xls, a workbook with a password, a file that
// is no workbook, a sheet it does not have, a formula without a result.
void write_sheet_as_csv(const QString& path, const QString& sheet, QIODevice& out, QStringList& notes);

}  // namespace kakiro::merge
