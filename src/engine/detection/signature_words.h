#pragma once

#include <QString>

namespace kakiro {

// `s` with every white-space character removed.
QString norm(const QString& s);

// At least 2 characters once trimmed, and not only digits and the
// punctuation of dates, numbers and amounts.
bool is_signature_word(const QString& txt);

// Page sizes are compared in whole points, an exact half to the even one.
int round_half_even(double value);

}  // namespace kakiro
