/*
 * Turns a cell's number and its format code into the text a reader would see. excel_shown cuts the
 * code down to its first section, then hands the value to general, date_text or number_text,
 * depending on what that section holds. Quotes and escapes stay in the section until the last
 * step, so each pass skips or copies literal text by itself. builtin_format gives the code for a
 * format known only by its number, ready to be passed to excel_shown. The functions share no
 * changing state, so calls may come in any order.
 */
#include "engine/merge/excel_number_format.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <map>

#include "engine/filling/today_text.h"

namespace kakiro::merge {
namespace {

// A format's first section (for positive numbers and zero), its locale,
// colour and condition brackets left out; [h], [m] and [s] are kept.
QString first_section(const QString& code) {
    QString section;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        // The quote mark is kept in the section, so later passes can still tell literal text from
        // format letters. It also keeps a semicolon or bracket inside quotes from being taken as
        // syntax.
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (!quoted && c == QLatin1Char(';')) break;
        if (!quoted && c == QLatin1Char('[')) {
            const qsizetype close = code.indexOf(QLatin1Char(']'), i);
            // A bracket that is never closed ends the section; what came before it is still used.
            if (close < 0) break;
            const QString inside = code.mid(i + 1, close - i - 1).toLower();
            // Only the letter survives, without its brackets: "[h]:mm:ss" becomes "h:mm:ss", while
            // "[Red]0.00" becomes "0.00".
            if (inside == QLatin1String("h") || inside == QLatin1String("m") || inside == QLatin1String("s")) section += inside;
            i = close;
            continue;
        }
        section += c;
    }
    return section;
}

// The format's letters outside quotes and escapes, lower case.
QString bare_letters(const QString& section) {
    QString letters;
    bool quoted = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        if (quoted) continue;
        // These three marks each take the character after them along, so both are skipped;
        // otherwise an escaped "d" would make a number format look like a date. Digits and
        // punctuation do get through, and is_date_format needs them.
        if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
            continue;
        }
        letters += c.toLower();
    }
    return letters;
}

// One of y, d, h, s, g or e is enough to make a date. An m alone counts only where there is no
// digit placeholder, so "mm" is a date and "0 m" is a number.
bool is_date_format(const QString& letters) {
    for (const QChar c : letters)
        if (QStringLiteral("ydhsge").contains(c)) return true;
    return letters.contains(QLatin1Char('m')) && !letters.contains(QLatin1Char('0')) && !letters.contains(QLatin1Char('#'));
}

// Counts days from a base that depends on the workbook's date system. In the 1900 system serial 1
// gives 1900-01-01 from the earlier base's successor, and serial 61 gives 1900-03-01 from
// 1899-12-30. In the 1904 system serial 0 is 1904-01-01 itself.
QDateTime moment_of(double serial, bool date1904) {
    // Excel's day 60 is 1900-02-29, which was not: days from 1899-12-30 are right past it.
    const QDate base = date1904 ? QDate(1904, 1, 1) : (serial < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30));
    const double day = std::floor(serial);
    // The fraction of a day becomes whole milliseconds, 0.5 giving 43200000, which is noon.
    // Rounding takes up the small error of binary fractions, and a fraction that rounds up to a
    // full day moves on to the next date.
    const qint64 millis = std::llround((serial - day) * 86400000.0);
    return QDateTime(base.addDays(qint64(day)), QTime(0, 0)).addMSecs(millis);
}

QString two(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Letters repeated from `i`: how many of `c` in a row.
int run_of(const QString& s, qsizetype i, QChar c) {
    int n = 0;
    while (i + n < s.size() && s[i + n].toLower() == c) ++n;
    return n;
}

// Walks the section once from left to right. A run of one letter is a single token whose length
// picks the form, and whatever is no token is copied as it stands.
QString date_text(double serial, const QString& section, bool date1904) {
    const QDateTime moment = moment_of(serial, date1904);
    const QDate date = moment.date();
    const QTime time = moment.time();
    const Wareki era = wareki_parts(date);
    // Looked up before the walk, because the hour usually stands before the AM/PM mark that
    // changes how it is written.
    const bool twelve_hour = section.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive);
    QString out;
    bool after_hour = false;  // an m right after h (or before s) is minutes
    for (qsizetype i = 0; i < section.size();) {
        const QChar c = section[i];
        const QChar lower = c.toLower();
        if (c == QLatin1Char('"')) {
            // Quoted text is copied without its marks; when the closing quote is missing, the rest
            // of the section is literal.
            const qsizetype close = section.indexOf(QLatin1Char('"'), i + 1);
            out += section.mid(i + 1, (close < 0 ? section.size() : close) - i - 1);
            i = close < 0 ? section.size() : close + 1;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            if (i + 1 < section.size()) out += section[i + 1];
            i += 2;
            continue;
        }
        // Has to be tested before the letter runs, or each M of the mark would be read as a month
        // or minutes. With "h:mm AM/PM" the value 0.75 gives "6:00 午後".
        if (section.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            out += time.hour() < 12 ? QStringLiteral("午前") : QStringLiteral("午後");
            i += 5;
            continue;
        }
        // run_of compares lower-cased text with the letter it is given, so it needs the lower-case
        // one. The run is then at least 1 long and the loop moves on.
        const int n = run_of(section, i, lower);
        if (lower == QLatin1Char('y')) {
            out += n <= 2 ? two(date.year() % 100) : QString::number(date.year());
        } else if (lower == QLatin1Char('g')) {
            out += n >= 3 ? era.kanji : n == 2 ? era.kanji.left(1) : era.letter;
        } else if (lower == QLatin1Char('e')) {
            out += n >= 2 ? two(era.year) : QString::number(era.year);
        } else if (lower == QLatin1Char('m')) {
            // An m is minutes after an hour, before a colon or before seconds, and otherwise the
            // month. In "yyyy/m/d h:mm" the first m is the month and the second, after h, the
            // minutes. bare_letters lets the seconds be found behind quoted text, as in mm"分"ss.
            const bool minutes = after_hour || section.mid(i + n).trimmed().toLower().startsWith(QLatin1Char(':')) ||
                                 bare_letters(section.mid(i + n)).startsWith(QLatin1Char('s'));
            if (minutes)
                out += n >= 2 ? two(time.minute()) : QString::number(time.minute());
            else if (n >= 3)
                out += QLocale(QLocale::English).monthName(date.month(), n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            else
                out += n == 2 ? two(date.month()) : QString::number(date.month());
        } else if (lower == QLatin1Char('d')) {
            if (n >= 3)
                out += QLocale(QLocale::English).dayName(date.dayOfWeek(), n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            else
                out += n == 2 ? two(date.day()) : QString::number(date.day());
        } else if (lower == QLatin1Char('a') && n >= 3) {
            // QDate numbers the days from 1 for Monday, so the list starts with 月 and the index is
            // one less.
            static const QStringList days{"月", "火", "水", "木", "金", "土", "日"};
            out += days[date.dayOfWeek() - 1] + (n >= 4 ? QStringLiteral("曜日") : QString());
        } else if (lower == QLatin1Char('h')) {
            // On a twelve-hour clock both 0 and 12 are written 12, and 13 becomes 1.
            const int hour = twelve_hour ? (time.hour() % 12 == 0 ? 12 : time.hour() % 12) : time.hour();
            out += n >= 2 ? two(hour) : QString::number(hour);
        } else if (lower == QLatin1Char('s')) {
            out += n >= 2 ? two(time.second()) : QString::number(time.second());
        } else {
            out += c;
            i += 1;
            continue;
        }
        // An hour stays in force across separators, which leave the loop body earlier, until an m
        // or s uses it up. A later m can then be a month again.
        after_hour = lower == QLatin1Char('h') || (after_hour && lower != QLatin1Char('s') && lower != QLatin1Char('m'));
        i += n;
    }
    return out;
}

QString general(double value) {
    // The limit keeps the conversion to an integer in range, and whole numbers below it are
    // written without an exponent. Others get 11 significant digits, which hides binary noise: 0.1
    // + 0.2 shows as 0.3.
    if (value == std::trunc(value) && std::abs(value) < 1e15) return QString::number(qint64(value));
    return QString::number(value, 'g', 11);
}

// Splits the section into leading text, the number part and trailing text, then formats the number
// from what the middle part holds. With "#,##0.00" the value 1234.5 becomes "1,234.50".
QString number_text(double value, const QString& section) {
    const bool percent = section.contains(QLatin1Char('%'));
    const double shown = percent ? value * 100 : value;
    // The number part: from the first digit placeholder to the last.
    const qsizetype first = section.indexOf(QRegularExpression(QStringLiteral("[0#?]")));
    const qsizetype last = section.lastIndexOf(QRegularExpression(QStringLiteral("[0#?]")));
    if (first < 0) return general(value);
    const QString digits = section.mid(first, last - first + 1);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    // Only placeholders after the point count, so "#,##0.00" has 2 decimals and "0" has none.
    const int decimals = point < 0 ? 0 : int(digits.mid(point + 1).count(QRegularExpression(QStringLiteral("[0#?]"))));
    const bool grouped = digits.contains(QLatin1Char(','));
    // Formatted without its sign, so that the grouping below counts digits only.
    QString number = QString::number(std::abs(shown), 'f', decimals);
    if (grouped) {
        const qsizetype dot = number.indexOf(QLatin1Char('.'));
        // Commas go in from the right, so an insertion does not shift the places still to come:
        // 1234567.50 takes one at 4, then one at 1. Stopping at 0 avoids a comma in front of 123.
        for (qsizetype at = (dot < 0 ? number.size() : dot) - 3; at > 0; at -= 3) number.insert(at, QLatin1Char(','));
    }
    // Text around the number loses its quotes and backslashes but keeps what they protect. The
    // padding marks _ and * go together with the character after them. A percent sign is ordinary
    // text here and so stays.
    const auto literal = [](const QString& part) {
        QString text;
        for (qsizetype i = 0; i < part.size(); ++i) {
            if (part[i] == QLatin1Char('"')) continue;
            if (part[i] == QLatin1Char('\\') || part[i] == QLatin1Char('_') || part[i] == QLatin1Char('*')) {
                if (part[i] == QLatin1Char('\\') && i + 1 < part.size()) text += part[i + 1];
                ++i;
                continue;
            }
            text += part[i];
        }
        return text;
    };
    // The minus is written only if a digit other than zero is left after rounding: -0.004 under
    // "0.00" shows as "0.00", not "-0.00".
    const QString sign = shown < 0 && std::round(std::abs(shown) * std::pow(10, decimals)) != 0 ? QStringLiteral("-") : QString();
    return literal(section.left(first)) + sign + number + literal(section.mid(last + 1));
}

}  // namespace

QString builtin_format(int id) {
    static const std::map<int, QString> formats{
        {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}, {9, "0%"}, {10, "0.00%"},
        {14, "yyyy/m/d"}, {15, "d-mmm-yy"}, {16, "d-mmm"}, {17, "mmm-yy"}, {18, "h:mm AM/PM"},
        {19, "h:mm:ss AM/PM"}, {20, "h:mm"}, {21, "h:mm:ss"}, {22, "yyyy/m/d h:mm"},
        {27, "ge.m.d"}, {28, "ggge\"年\"m\"月\"d\"日\""}, {29, "ggge\"年\"m\"月\"d\"日\""}, {30, "m/d/yy"},
        {31, "yyyy\"年\"m\"月\"d\"日\""}, {32, "h\"時\"mm\"分\""}, {33, "h\"時\"mm\"分\"ss\"秒\""},
        {34, "yyyy\"年\"m\"月\""}, {35, "m\"月\"d\"日\""}, {36, "ge.m.d"}, {37, "#,##0"}, {38, "#,##0"},
        {39, "#,##0.00"}, {40, "#,##0.00"}, {45, "mm:ss"}, {46, "[h]:mm:ss"}, {47, "mm:ss"},
        {50, "ge.m.d"}, {51, "ggge\"年\"m\"月\"d\"日\""}, {52, "yyyy\"年\"m\"月\""}, {53, "m\"月\"d\"日\""},
        {54, "ggge\"年\"m\"月\"d\"日\""}, {55, "yyyy\"年\"m\"月\""}, {56, "m\"月\"d\"日\""}, {57, "ge.m.d"},
        {58, "ggge\"年\"m\"月\"d\"日\""},
    };
    const auto found = formats.find(id);
    // An empty code for an unlisted number makes excel_shown fall back to the plain number.
    return found == formats.end() ? QString() : found->second;
}

QString excel_shown(double value, const QString& code, bool date1904) {
    const QString section = first_section(code);
    if (section.isEmpty() || section.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 || section == QLatin1String("@"))
        return general(value);
    // The date test comes first because a date section need not hold any placeholder for
    // number_text to find. With "yyyy/m/d" the value 46372 gives "2026/12/16".
    if (is_date_format(bare_letters(section))) return date_text(value, section, date1904);
    return number_text(value, section);
}

}  // namespace kakiro::merge
