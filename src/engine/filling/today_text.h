#pragma once

#include <QDate>
#include <QString>

#include "engine/records/field.h"

namespace kakiro {

// A date's Japanese era: kanji, letter and era year. Before the Showa era
// the kanji and letter are empty and the year is the Western year.
struct Wareki {
    QString kanji;
    QString letter;
    int year = 0;
};

Wareki wareki_parts(const QDate& d);

// Today's date (from the settable clock) as a today field writes it; a
// legacy `format` goes through the C library's strftime.
QString build_today_text(const Field& field);

}  // namespace kakiro
