/*
 * Builds the text of a seal's date and of a sequence number; the two functions share no state. The
 * date function settles the Western formats first and asks wareki_parts for an era after that.
 */
#include "engine/filling/seal_date.h"

#include "engine/filling/today_text.h"

namespace kakiro {

QString seal_date_text(const QDate& date, const QString& format) {
    const QString month_day = QStringLiteral("%1.%2").arg(date.month()).arg(date.day());
    if (format == QLatin1String("western_slash"))
        return QStringLiteral("%1/%2/%3").arg(date.year()).arg(date.month()).arg(date.day());
    if (format == QLatin1String("western_short"))
        return QStringLiteral("'%1.").arg(date.year() % 100, 2, 10, QLatin1Char('0')) + month_day;
    const Wareki era = wareki_parts(date);
    const bool has_era = !era.kanji.isEmpty();
    // An unrecognised format and a date without an era both end here: 1920-03-04 gives 1920.3.4
    // even for era_kanji.
    if (!format.startsWith(QLatin1String("era_")) || !has_era) return QStringLiteral("%1.").arg(date.year()) + month_day;
    const QString year = era.year == 1 ? QStringLiteral("元") : QString::number(era.year);
    if (format == QLatin1String("era_letter")) return era.letter + year + '.' + month_day;
    if (format == QLatin1String("era_kanji")) return era.kanji + year + '.' + month_day;
    // Another format starting with era_ gets the bare era year.
    return year + '.' + month_day;
}

QString sequence_text(const QString& prefix, long long number, int width, const QString& suffix) {
    const QString digits = QString::number(number < 0 ? -number : number).rightJustified(width, QLatin1Char('0'));
    // The sign stands outside the padding: -7 at width 3 becomes -007.
    return prefix + (number < 0 ? QStringLiteral("-") : QString()) + digits + suffix;
}

}  // namespace kakiro
