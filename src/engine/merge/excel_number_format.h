#pragma once

#include <QString>

namespace kakiro::merge {

// A number cell as Excel shows it under its number format: General,
// fixed decimals, thousands separators, percentages, and dates and times
// (Western, and 和暦 by ggg and e, as 令和8年12月16日). `code` is the
// format's code ("" or "General": as Excel shows a plain number);
// `date1904`: the workbook counts days from 1904.
QString excel_shown(double value, const QString& code, bool date1904);

// The code of a built-in format by its number (as a Japanese Excel shows
// them); "" for General and the numbers it does not know.
QString builtin_format(int id);

}  // namespace kakiro::merge
