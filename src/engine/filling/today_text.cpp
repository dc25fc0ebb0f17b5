/*
 * Writes the current date as a today field asks, either through strftime with a legacy pattern or
 * from year, month and day pieces joined by a separator. build_today_text reads the clock once, so
 * all pieces belong to the same day even around midnight. The Japanese year comes from
 * wareki_parts, which searches a table of eras.
 */
#include "engine/filling/today_text.h"

#include <ctime>
#include <vector>

#include "engine/clock.h"
#include "engine/records/field.h"
#include "engine/records/vocabulary.h"

namespace kakiro {
namespace {

struct Era {
    const char* kanji;
    const char* letter;
    QDate first_day;
    // Subtracted from the Western year, so it is the year before the era's first: 2019 - 2018 = 1.
    int offset;
};

// Newest first.
const std::vector<Era>& eras() {
    // The order matters: wareki_parts takes the first era that began on or before the date, so an
    // older era placed higher would claim later dates too.
    static const std::vector<Era> table{
        {"令和", "R", QDate(2019, 5, 1), 2018},
        {"平成", "H", QDate(1989, 1, 8), 1988},
        {"昭和", "S", QDate(1926, 12, 25), 1925},
    };
    return table;
}

QString legacy_format(const QDate& date, const QString& format) {
    std::tm tm{};
    tm.tm_year = date.year() - 1900;
    tm.tm_mon = date.month() - 1;
    tm.tm_mday = date.day();
    // Qt numbers Monday 1 to Sunday 7, while tm counts from Sunday as 0; the remainder turns 7
    // into 0 and leaves the rest alone.
    tm.tm_wday = date.dayOfWeek() % 7;
    tm.tm_yday = date.dayOfYear() - 1;
    const QByteArray pattern = format.toUtf8();
    // No conversion writes more than 64 bytes, so 0 means an empty text.
    std::vector<char> buffer(64 + static_cast<size_t>(pattern.size()) * 64);
    const size_t length = std::strftime(buffer.data(), buffer.size(), pattern.constData(), &tm);
    return QString::fromUtf8(buffer.data(), static_cast<qsizetype>(length));
}

QString padded(int value, bool pad) {
    return pad ? QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')) : QString::number(value);
}

// The separator decides the era's form: year 8 of 令和 gives 令和8 for "kanji", R8 for "slash" and a
// bare 8 otherwise. Only the kanji form writes year 1 as 元.
QString era_year_piece(const Wareki& era, const QString& sep) {
    if (sep == QLatin1String("kanji"))
        return era.kanji + (era.year == 1 ? QStringLiteral("元") : QString::number(era.year));
    if (sep == QLatin1String("slash")) return era.letter + QString::number(era.year);
    return QString::number(era.year);
}

QString unit_of(const QString& code) {
    for (const DatePart& part : DATE_PARTS) {
        if (code == QLatin1String(part.code)) return QString::fromUtf8(part.unit);
    }
    return {};
}

}  // namespace

Wareki wareki_parts(const QDate& d) {
    for (const Era& era : eras()) {
        if (d >= era.first_day)
            return {QString::fromUtf8(era.kanji), QString::fromLatin1(era.letter), d.year() - era.offset};
    }
    return {{}, {}, d.year()};
}

QString build_today_text(const Field& field) {
    const QDate today = clock::now().date();
    const QString format = field.date().format;
    // The pattern counts only when the field has no parts setting; an empty pattern falls through
    // to the pieces.
    if (!field.date().has_parts && !format.isEmpty()) return legacy_format(today, format);

    const QString sep = field.date().sep;
    const bool pad = field.date().pad;
    const bool kanji = sep == QLatin1String("kanji");
    const Wareki era = wareki_parts(today);
    QStringList pieces;
    // An unknown code is skipped before anything is added, so it leaves no doubled separator.
    for (const QString& code : field.date().parts) {
        QString piece;
        if (code == QLatin1String("year_g"))
            piece = QStringLiteral("%1").arg(today.year(), 4, 10, QLatin1Char('0'));
        else if (code == QLatin1String("year_w"))
            piece = era_year_piece(era, sep);
        else if (code == QLatin1String("month"))
            piece = padded(today.month(), pad);
        else if (code == QLatin1String("day"))
            piece = padded(today.day(), pad);
        else
            continue;
        pieces << (kanji ? piece + unit_of(code) : piece);
    }
    if (kanji) return pieces.join(QString());
    return pieces.join(sep == QLatin1String("space") ? QStringLiteral(" ") : QStringLiteral("/"));
}

}  // namespace kakiro
