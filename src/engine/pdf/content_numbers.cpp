#include "engine/pdf/content_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kakiro::pdf {
namespace {

constexpr double LIMIT = 1e7;
constexpr double PLACES = 1e4;
// How far from a half a scaled value must be for its rounding to be sure:
// well above the product's error (an ulp of 1e11 is 1.5e-5).
constexpr double SURE = 1e-4;

char* by_to_chars(char* at, double held) {
    char* end = std::to_chars(at, at + NUMBER_ROOM, held, std::chars_format::fixed, 4).ptr;
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
    if (end - at == 2 && at[0] == '-' && at[1] == '0') {
        *at = '0';
        return at + 1;
    }
    return end;
}

}  // namespace

char* write_number(char* at, double value) {
    const double held = std::isfinite(value) ? std::clamp(value, -LIMIT, LIMIT) : 0.0;
    const double scaled = held * PLACES;
    // Near a half the product's error could round the other way than the
    // exact value does: those few take the exact (slower) conversion.
    if (std::abs(std::abs(scaled - std::trunc(scaled)) - 0.5) < SURE) return by_to_chars(at, held);
    const long long tenths_of_thousandths = std::llround(scaled);
    if (tenths_of_thousandths == 0) {  // never "-0"
        *at = '0';
        return at + 1;
    }
    if (tenths_of_thousandths < 0) *at++ = '-';
    const unsigned long long whole = static_cast<unsigned long long>(std::llabs(tenths_of_thousandths));
    char* end = std::to_chars(at, at + NUMBER_ROOM - 6, whole / 10000).ptr;
    unsigned long long fraction = whole % 10000;
    if (fraction != 0) {
        *end++ = '.';
        for (unsigned long long place = 1000; fraction != 0; place /= 10) {
            *end++ = static_cast<char>('0' + fraction / place);
            fraction %= place;
        }
    }
    return end;
}

void append_number(QByteArray& out, double value) {
    char digits[NUMBER_ROOM];
    out.append(digits, write_number(digits, value) - digits);
}

}  // namespace kakiro::pdf
