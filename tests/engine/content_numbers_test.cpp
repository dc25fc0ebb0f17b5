// Content stream numbers are written without a string per number; they
// must stay the decimals written before, byte for byte, so that outputs
// of the same template do not change.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>

#include "engine/pdf/content_numbers.h"

namespace kakiro::pdf {
namespace {

// The decimal as it was written: to_chars to four places, trailing zeros
// and point dropped, "-0" as "0".
QByteArray as_before(double value) {
    const double held = std::isfinite(value) ? std::clamp(value, -1e7, 1e7) : 0.0;
    char digits[32];
    char* end = std::to_chars(digits, digits + sizeof digits, held, std::chars_format::fixed, 4).ptr;
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
    const QByteArray text(digits, end - digits);
    return text == "-0" ? QByteArray("0") : text;
}

QByteArray written(double value) {
    QByteArray out;
    append_number(out, value);
    return out;
}

TEST(ContentNumbersTest, edges_are_written_as_before) {
    const double cases[] = {0, -0.0, 1, -1, 12, 0.3528, -5.1, 595.2756, 841.8898, 0.00005, 0.00015, 0.00025, -0.00005,
                            -0.00004, 1.23455, 2.5e-5, 9999999.99996, 1e7, 1e7 + 1, -1e9, 1e300, 1e-300, 0.1 + 0.2,
                            std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
    for (const double value : cases) EXPECT_EQ(written(value), as_before(value)) << value;
}

TEST(ContentNumbersTest, page_coordinates_and_sizes_are_written_as_before) {
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> page(-2000, 2000);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> tenths(-200000, 200000);
    for (int i = 0; i < 300000; ++i) {
        for (const double value : {page(random), unit(random), tenths(random) / 10.0, tenths(random) / 10000.0 + 0.00005}) {
            ASSERT_EQ(written(value), as_before(value)) << value;
        }
    }
}

}  // namespace
}  // namespace kakiro::pdf
