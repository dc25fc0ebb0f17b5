#pragma once

#include <QByteArray>

namespace kakiro::pdf {

// A content stream number appended in place: a plain decimal of at most
// four places, its trailing zeros dropped ("12", "0.3528", "-5.1"), never
// "-0". Values beyond what any page can use (only hand-edited templates
// hold them) are held to ±10,000,000; others not finite write 0. A page of
// texts writes thousands of them, so no string is made per number.
void append_number(QByteArray& out, double value);

// The same written at `at`, which has room for NUMBER_ROOM characters;
// returns the end of what was written.
inline constexpr int NUMBER_ROOM = 32;
char* write_number(char* at, double value);

}  // namespace kakiro::pdf
