// Dated seals drawn by Kakiro, their dates, and sequence numbers in a run.

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

#include "checking_tools.h"
#include "engine/batch/batch_run.h"
#include "engine/clock.h"
#include "engine/filling/fill_pdf.h"
#include "engine/filling/seal_date.h"
#include "engine/pdf/document.h"
#include "engine/records/template_file.h"
#include "engine/stores/sequence_store.h"
#include "pdf_fixture.h"
#include "temp_home.h"
#include "test_files.h"

namespace kakiro {
namespace {

// Dates on both sides of an era change pin the boundary to the day: 30 April 2019 is still 平成31,
// and 1 May is the first day of 令和. An era's first year is written 元, not 1, and later ones count
// from it, so 2026 is 令和 8. Months and days are not padded, but the short western year is, as in
// '05.
TEST(SealDateTest, formats_and_era_boundaries) {
    struct Case {
        QDate date;
        const char* format;
        const char* text;
    };
    const std::vector<Case> cases = {
        {QDate(2026, 12, 16), "western_dot", "2026.12.16"},
        {QDate(2026, 12, 16), "western_slash", "2026/12/16"},
        {QDate(2026, 12, 16), "western_short", "'26.12.16"},
        {QDate(2026, 12, 16), "era_letter", "R8.12.16"},
        {QDate(2026, 12, 16), "era_kanji", "令和8.12.16"},
        {QDate(2026, 12, 16), "era_year", "8.12.16"},
        {QDate(2019, 4, 30), "era_kanji", "平成31.4.30"},
        {QDate(2019, 5, 1), "era_kanji", "令和元.5.1"},
        {QDate(2019, 5, 1), "era_letter", "R元.5.1"},
        {QDate(2019, 5, 1), "era_year", "元.5.1"},
        {QDate(1989, 1, 7), "era_letter", "S64.1.7"},
        {QDate(1989, 1, 8), "era_letter", "H元.1.8"},
        {QDate(2005, 3, 4), "western_short", "'05.3.4"},
        {QDate(1900, 1, 1), "era_kanji", "1900.1.1"},  // before Showa: no era
    };
    for (const Case& c : cases)
        EXPECT_EQ(seal_date_text(c.date, QString::fromLatin1(c.format)), QString::fromUtf8(c.text))
            << c.format << ' ' << c.date.toString(Qt::ISODate).toStdString();
    // The width counts digits only. A minus sign comes on top of it, so -3 at width 3 gives -003,
    // four characters, between prefix and suffix.
    EXPECT_EQ(sequence_text("受付-", 7, 4, ""), QStringLiteral("受付-0007"));
    EXPECT_EQ(sequence_text("", -3, 3, "号"), QStringLiteral("-003号"));
}

// Fills one blank form with a dated seal under a fixed clock and hands the test the rendered page,
// so that the seal can be checked by its pixels.
class DateSealTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::write_pdf(form(), {testing::FixturePage{}});
        // The seals in these tests have no date of their own, so the expected 2026.12.16 comes
        // from this clock.
        clock::set_for_tests(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    }
    // The clock setting does not belong to the fixture object, so it has to be undone here or
    // later tests would see the fixed day. TearDown also runs after a failed assertion.
    void TearDown() override { clock::set_for_tests(std::nullopt); }

    QString form() const { return home.file("form.pdf"); }

    // The page of `fields` filled, rendered by MuPDF at 72 dpi.
    QImage filled(const Json& fields, const QString& name) {
        PromptCache answers;
        const QString out = home.file(name);
        // fill_pdf returns how many fields it wrote, so a seal left out is noticed here and not
        // only as a page without ink.
        EXPECT_EQ(fill_pdf(form(), out, build_template(QStringLiteral("t"), fields, Json::object()), answers),
                  int(fields.size()));
        // At 72 dpi one pixel is one point, so the template's x and y can be used directly as
        // pixel positions.
        return testing::render_page(testing::Renderer::MuPdf, out, 0);
    }

    testing::TempHome home;
};

// The seal's pixels: reddish (朱色 and its anti-aliased edges on white).
bool inked(QRgb pixel) {
    // Red has to lead both other channels by more than 40. White and grey have no lead and fail; a
    // pale edge pixel such as (255, 200, 200) passes, since 255 > 240.
    return qRed(pixel) > qGreen(pixel) + 40 && qRed(pixel) > qBlue(pixel) + 40;
}

// The seal of a 15 mm (42.5 pt) box at (100, 100): its ink lies within the
// box, on the circle and in the bands, and its texts read back.
TEST_F(DateSealTest, the_seal_is_drawn_within_its_box_in_its_ink) {
    const Json seal = Json::parse(R"([{"type": "date_seal", "top": "受付", "bottom": "山田", "date_format": "western_dot",
                                       "diameter": 15, "x": 100, "y": 100}])");
    const QImage page = filled(seal, "seal.pdf");
    ASSERT_FALSE(page.isNull());
    // The diameter is given in millimetres and the page is in points: 15 * 72 / 25.4 is about
    // 42.5. x and y are the box's top left corner, so the centre lies half a diameter further on
    // both axes, near 121.3.
    const double d = 15 * 72 / 25.4;
    const QPointF centre(100 + d / 2, 100 + d / 2);
    int inside = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            if (!inked(page.pixel(x, y))) continue;
            // The half added to x and y measures from the middle of the pixel instead of its
            // corner.
            const double from_centre = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y());
            EXPECT_LE(from_centre, d / 2 + 1) << x << ',' << y;  // nothing outside the circle
            ++inside;
        }
    // Without a minimum the loop above would also pass on a page with no ink at all.
    EXPECT_GT(inside, 150);
    // The circle's top, left and right, and the middle band's lines.
    for (const QPointF at : {QPointF(centre.x(), 100.5), QPointF(100.5, centre.y()), QPointF(100 + d - 0.5, centre.y())})
        EXPECT_TRUE(inked(page.pixel(at.toPoint()))) << at.x() << ',' << at.y();
    // The text is read back from the PDF itself, which shows that the seal's texts are text on the
    // page and not just a shape.
    const QString text = pdf::Document::open(home.file("seal.pdf")).page(0).text();
    for (const char* part : {"受付", "2026.12.16", "山田"}) EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
}

TEST_F(DateSealTest, a_long_text_is_condensed_to_stay_inside_the_circle) {
    // 16 characters above and 26 letters below, in a seal only 9 mm wide, about 25.5 points. At
    // their normal width they could not fit.
    const Json seal = Json::parse(R"([{"type": "date_seal", "top": "株式会社サンプル商事経理部第一課",
                                       "bottom": "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "date_format": "era_kanji",
                                       "diameter": 9, "x": 50, "y": 50}])");
    const QImage page = filled(seal, "long.pdf");
    const double d = 9 * 72 / 25.4;
    const QPointF centre(50 + d / 2, 50 + d / 2);
    int ink = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            if (!inked(page.pixel(x, y))) continue;
            ++ink;
            // The limit is the radius of about 12.8 points plus one pixel for soft edges.
            EXPECT_LE(std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()), d / 2 + 1) << x << ',' << y;
        }
    EXPECT_GT(ink, 50);
}

// Runs five blank forms through a template whose only field is a sequence number, so that the text
// of an output page is just the number it was given.
class SequenceRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 5; ++i) {
            files << home.file(QStringLiteral("f%1.pdf").arg(i));
            testing::write_pdf(files.last(), {testing::FixturePage{}});
        }
    }

    // Starts at 10 in steps of 5, padded to three digits: No.010, No.015, No.020. The flag decides
    // whether the next run carries on from the stored number or starts at 10 again.
    static Json numbering(bool continues) {
        return Json{{"name", "受付票"},
                    {"fields", Json::array({Json{{"type", "sequence"}, {"prefix", "No."}, {"width", 3}, {"start", 10},
                                                 {"step", 5}, {"continue", continues}, {"x", 72}, {"y", 72}}})}};
    }

    // The number each output shows, in the files' order; "" where none was written.
    QStringList numbers(const QString& suffix) const {
        QStringList found;
        for (const QString& file : files) {
            // Works on a copy, because QString::replace changes the string it is called on and the
            // inputs' paths are still needed.
            const QString out = QString(file).replace(".pdf", suffix + ".pdf");
            found << (QFileInfo::exists(out) ? pdf::Document::open(out).page(0).text().trimmed() : QString());
        }
        return found;
    }

    batch::BatchResult run(const Json& tpl, const QString& suffix, batch::RunOptions options = {}) {
        // Set on the function's own copy, so it overrides what the caller passed for jobs and
        // leaves the caller's options unchanged.
        options.jobs = 2;  // asked for, yet numbered files go one after another
        return batch::run_batch(files, {tpl}, suffix, [](const batch::PromptQuestion&) { return QString(); }, {}, options);
    }

    testing::TempHome home;
    // Full paths in run order, which is also the order of the numbers. A test may replace the list
    // to run fewer files.
    QStringList files;
};

TEST_F(SequenceRunTest, numbers_follow_the_run_and_a_failed_file_takes_none) {
    testing::write_bytes(files[2], "not a pdf");
    const batch::BatchResult result = run(numbering(false), "_a");
    EXPECT_EQ(result.done, 4);
    // The third file fails and uses up no number: the fourth gets No.020, which would have been
    // the third's, so the written numbers have no gap.
    EXPECT_EQ(numbers("_a"), (QStringList{"No.010", "No.015", "", "No.020", "No.025"}));
    EXPECT_FALSE(QFileInfo::exists(sequences_path()));  // starting anew keeps nothing
    batch::RunOptions from_seven;
    // A start given in the options replaces the template's 10, while the step of 5 still comes
    // from the template: 7, 12, 17, 22.
    from_seven.sequence_start = 7;
    run(numbering(false), "_b", from_seven);
    EXPECT_EQ(numbers("_b"), (QStringList{"No.007", "No.012", "", "No.017", "No.022"}));
}

TEST_F(SequenceRunTest, continuing_runs_take_up_where_the_last_left_off) {
    run(numbering(true), "_a");
    EXPECT_EQ(numbers("_a"), (QStringList{"No.010", "No.015", "No.020", "No.025", "No.030"}));
    testing::write_bytes(files[4], "not a pdf");  // the last fails: its place is given back
    // Carries on after the 30 of the first run: 35, 40, 45, 50. The fifth file would have had 55
    // but cannot be opened.
    run(numbering(true), "_b");
    EXPECT_EQ(numbers("_b"), (QStringList{"No.035", "No.040", "No.045", "No.050", ""}));
    testing::write_pdf(files[4], {testing::FixturePage{}});
    // The list is cut down to the repaired file alone. The braces copy the string before the old
    // list is replaced.
    files = {files[4]};
    run(numbering(true), "_c");
    // 55 is the number the failed file gave back. Had that failure used it up, this file would
    // show No.060.
    EXPECT_EQ(numbers("_c"), QStringList{"No.055"});
}

// A run that crosses midnight writes the day it started on every file;
// a run told a date writes that date.
TEST_F(SequenceRunTest, one_date_for_the_whole_run) {
    // One second before midnight, so the two seconds added later reach 1 January 2027.
    const QDateTime before_midnight(QDate(2026, 12, 31), QTime(23, 59, 59));
    clock::set_for_tests(before_midnight);
    const Json tpl = Json{{"name", "日付"},
                          {"fields", Json::parse(R"([{"type": "prompt", "label": "x", "x": 72, "y": 100},
                                                     {"type": "date_seal", "top": "受付", "x": 300, "y": 100}])")}};
    int asked = 0;
    const batch::AskAnswer across_midnight = [&](const batch::PromptQuestion&) -> std::optional<QString> {
        // The day changes at the second file's question, in the middle of the run. A date read
        // anew for each file would differ in the outputs after that.
        if (++asked == 2) clock::set_for_tests(before_midnight.addSecs(2));
        return QStringLiteral("x");
    };
    batch::run_batch(files, {tpl}, "_d", across_midnight);
    for (const QString& file : files)
        EXPECT_TRUE(pdf::Document::open(QString(file).replace(".pdf", "_d.pdf")).page(0).text().contains("2026.12.31"));
    batch::RunOptions next_morning;
    // The clock now stands at 1 January, so 2027.1.4 can only come from this option.
    next_morning.date = QDate(2027, 1, 4);
    batch::run_batch({files[0]}, {tpl}, "_e", [](const batch::PromptQuestion&) { return QString("x"); }, {}, next_morning);
    EXPECT_TRUE(pdf::Document::open(QString(files[0]).replace(".pdf", "_e.pdf")).page(0).text().contains("2027.1.4"));
    // This fixture has no TearDown to restore the clock. The checks above are EXPECTs, which do
    // not leave the test on failure, so this line is still reached.
    clock::set_for_tests(std::nullopt);
}

// A field that would be filled as nothing, or with another number than the
// one meant, refuses the template with the field named.
TEST(TemplateKindsTest, fields_that_cannot_be_filled_as_written_refuse_the_template) {
    struct Case {
        const char* second_field;
        // Compared as a beginning only, so some cases leave out the rest of a message.
        QString says;
    };
    const std::vector<Case> cases = {
        {R"({"type": "qr_code", "x": 1, "y": 1})", "この版では使えない種類の記入欄があります: qr_code"},
        {R"({"type": 7, "x": 1, "y": 1})", "記入欄 2 番目: 記入欄の種類（type）が文字列ではありません: 7"},
        {R"({"type": null})", "記入欄 2 番目: 記入欄の種類（type）が文字列ではありません: null"},
        {R"({"type": []})", "記入欄 2 番目: 記入欄の種類（type）が文字列ではありません: []"},
        {R"({"type": {}})", "記入欄 2 番目: 記入欄の種類（type）が文字列ではありません: {}"},
        {R"({"type": true})", "記入欄 2 番目: 記入欄の種類（type）が文字列ではありません: true"},
        {R"({"type": "sequence", "step": 1e16})", "記入欄 2 番目: 連番の「step」は -1000000000000000 から 1000000000000000 までの整数にしてください"},
        {R"({"type": "sequence", "start": 1.5})", "記入欄 2 番目: 連番の「start」は"},
        {R"({"type": "sequence", "start": "1"})", "記入欄 2 番目: 連番の「start」は"},
        {R"({"type": "sequence", "width": 13})", "記入欄 2 番目: 連番の「width」は 1 から 12 までの整数にしてください（13）"},
        {R"({"type": "sequence", "width": 0})", "記入欄 2 番目: 連番の「width」は 1 から 12"},
    };
    testing::TempHome home;
    const QString path = home.file("t.kktpl.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second_field);
        // A valid field goes first, so the bad one is second, and the message has to say 2 番目,
        // counted from 1.
        testing::write_bytes(path, QByteArray(R"({"fields": [{"type": "fixed", "value": "a"}, )") + c.second_field + "]}");
        try {
            read_template(path);
            // Reached only if read_template returns, which means that the template was accepted.
            ADD_FAILURE() << "read";
        } catch (const JsonFileError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(c.says)) << e.what();
        }
    }
    // The edges themselves are numbers the editor writes.
    testing::write_bytes(path, R"({"fields": [{"type": "sequence", "start": -1e15, "step": 1000000000000000, "width": 12}]})");
    // Both limits are inclusive. -1e15 is written as a floating-point number but has no fraction,
    // so it is accepted as whole, whereas the 1.5 above is refused.
    EXPECT_NO_THROW(read_template(path));
}

}  // namespace
}  // namespace kakiro
