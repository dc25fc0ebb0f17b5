/*
 * Holds the text and rounding rules that building a signature and detecting a template share, so
 * that both sides compare alike.
 */
#include "engine/detection/signature_words.h"

#include <QList>

#include <algorithm>

#include <cmath>
#include <limits>

namespace kakiro {
namespace {

bool is_number_character(QChar c) {
    static const QString others = QStringLiteral("/().,:-\uFF1A\u30FB\uFF0D");
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || others.contains(c);
}

}  // namespace

QString norm(const QString& s) {
    QString kept;
    kept.reserve(s.size());
    for (const QChar c : s) {
        if (!c.isSpace()) kept.append(c);
    }
    return kept;
}

bool is_signature_word(const QString& txt) {
    const QString word = txt.trimmed();
    // Counted in code points, so a single character stored as a surrogate pair is still one and is
    // refused.
    if (word.toUcs4().size() < 2) return false;
    for (const QChar c : word) {
        // One other character is enough: "2024/05" is refused, "No.5" accepted.
        if (!is_number_character(c)) return true;
    }
    return false;
}

int round_half_even(double value) {
    const double rounded = std::nearbyint(value);  // default rounding: to nearest, ties to even
    if (!std::isfinite(rounded)) return 0;
    // Converting a double outside int's range is undefined, hence the clamp first.
    const double limit = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(rounded, -limit, limit));
}

}  // namespace kakiro
