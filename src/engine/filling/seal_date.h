#pragma once

#include <QDate>
#include <QString>

namespace kakiro {

// A date as a dated seal's belt shows it, by a format of SEAL_DATE_FORMATS:
// 2026.12.16, 2026/12/16, '26.12.16, R8.12.16, 令和8.12.16 or 8.12.16. An
// era's first year is 元 (令和元.5.1); a date before the Showa era has no
// era and shows its Western year.
QString seal_date_text(const QDate& date, const QString& format);

// A sequence number as written: prefix, the number zero-padded to `width`
// digits (a minus sign before them), suffix.
QString sequence_text(const QString& prefix, long long number, int width, const QString& suffix);

}  // namespace kakiro
