/*
 * Sets the clock to a chosen day, builds the date text from a field's JSON and compares it with
 * the expected string, then checks the era split on its own. Each table row sets its own day
 * first, so no row depends on the one before it. The chosen day lives in the clock, outside the
 * fixture, and is cleared after each test.
 */
#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/filling/today_text.h"

namespace kakiro {
namespace {

class TodayTextTest : public ::testing::Test {
protected:
    // Runs after a failed expectation too, so a set day can't reach the next test.
    void TearDown() override { clock::set_for_tests(std::nullopt); }
    static void set_today(int y, int m, int d) { clock::set_for_tests(QDateTime(QDate(y, m, d), QTime(9, 30))); }
};

TEST_F(TodayTextTest, DateTable) {
    // A missing "parts" gives year, month and day, while an empty list gives an empty text.
    // Unknown parts such as "bogus" are skipped, and "format" counts only when "parts" is absent.
    // Padding leaves the era year alone: R8, not R08. The pairs of neighbouring days, such as
    // 2019-04-30 and 2019-05-01, hold the change of era to the exact day.
    const struct {
        QDate date;
        const char* field;
        const char* text;
    } cases[] = {
        {{2026, 5, 6}, R"({"parts": ["year_g", "month", "day"], "sep": "slash", "pad": true})", "2026/05/06"},
        {{2026, 5, 6}, R"({"parts": ["year_w", "month", "day"], "sep": "slash", "pad": true})", "R8/05/06"},
        {{2026, 5, 6}, R"({"parts": ["year_w", "month", "day"], "sep": "kanji", "pad": false})", "令和8年5月6日"},
        {{2026, 5, 6}, R"({"parts": ["year_g", "month", "day"], "sep": "kanji", "pad": true})", "2026年05月06日"},
        {{2026, 5, 6}, R"({"parts": ["year_w", "month", "day"], "sep": "space", "pad": false})", "8 5 6"},
        {{2026, 5, 6}, R"({"parts": ["month", "day"], "sep": "slash", "pad": false})", "5/6"},
        {{2026, 5, 6}, R"({})", "2026/05/06"},
        {{2026, 5, 6}, R"({"parts": []})", ""},
        {{2026, 5, 6}, R"({"parts": ["day", "bogus", "year_g", "year_w"], "sep": "other"})", "06/2026/8"},
        {{2026, 5, 6}, R"({"format": "%Y-%m-%d", "sep": "kanji", "pad": false})", "2026-05-06"},
        {{2026, 5, 6}, R"({"parts": ["month"], "format": "%Y"})", "05"},
        {{2019, 5, 1}, R"({"parts": ["year_w"], "sep": "kanji"})", "令和元年"},
        {{2019, 5, 1}, R"({"parts": ["year_w"], "sep": "slash"})", "R1"},
        {{2019, 5, 1}, R"({"parts": ["year_w"], "sep": "space"})", "1"},
        {{2019, 4, 30}, R"({"parts": ["year_w"], "sep": "kanji"})", "平成31年"},
        {{2019, 4, 30}, R"({"parts": ["year_w"], "sep": "slash"})", "H31"},
        {{2019, 4, 30}, R"({"parts": ["year_w"], "sep": "space"})", "31"},
        {{1989, 1, 8}, R"({"parts": ["year_w"], "sep": "kanji"})", "平成元年"},
        {{1989, 1, 7}, R"({"parts": ["year_w"], "sep": "kanji"})", "昭和64年"},
        {{1926, 12, 25}, R"({"parts": ["year_w"], "sep": "slash"})", "S1"},
        {{1926, 12, 24}, R"({"parts": ["year_w", "month"], "sep": "slash"})", "1926/12"},
        {{1926, 12, 24}, R"({"parts": ["year_w"], "sep": "kanji"})", "1926年"},
        {{987, 3, 4}, R"({"parts": ["year_g"]})", "0987"},
    };
    for (const auto& c : cases) {
        set_today(c.date.year(), c.date.month(), c.date.day());
        // The rows share this one line, so the message adds the date and the JSON to tell which
        // row failed.
        EXPECT_EQ(build_today_text(Field(Json::parse(c.field))).toStdString(), c.text)
            << c.date.toString(Qt::ISODate).toStdString() << " " << c.field;
    }
}

TEST_F(TodayTextTest, WarekiParts) {
    const Wareki reiwa = wareki_parts(QDate(2026, 5, 6));
    EXPECT_EQ(reiwa.kanji, "令和");
    EXPECT_EQ(reiwa.letter, "R");
    EXPECT_EQ(reiwa.year, 8);
    // Before the eras covered, both names are empty and the year stays Gregorian, which is how
    // 1926-12-24 comes out as 1926年 in the table above.
    const Wareki before = wareki_parts(QDate(1900, 1, 1));
    EXPECT_TRUE(before.kanji.isEmpty() && before.letter.isEmpty());
    EXPECT_EQ(before.year, 1900);
}

}  // namespace
}  // namespace kakiro
