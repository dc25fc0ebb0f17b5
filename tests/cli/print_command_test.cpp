// kakiro-fill --print against a real CUPS server, started by the test in a
// temporary folder with its own configuration and socket: no printer of
// the system is touched. Its printer writes what it gets to a file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <algorithm>
#include <csignal>
#include <cstdlib>

#include "checking_tools.h"
#include "cli_process.h"
#include "cups_server.h"
#include "engine/pdf/document.h"
#include "engine/records/template_file.h"
#include "pdf_fixture.h"
#include "temp_home.h"
#include "test_files.h"

namespace kakiro {
namespace {

using testing::kakiro_fill;
using testing::ProcessResult;

using testing::CupsServer;
const QString& PRINTER = testing::TEST_PRINTER;

// Pixels that are not white, in `area` (all of the image when empty).
int ink(const QImage& image, QRect area = {}) {
    if (area.isEmpty()) area = image.rect();
    int dark = 0;
    for (int y = area.top(); y <= std::min(area.bottom(), image.height() - 1); ++y) {
        for (int x = area.left(); x <= std::min(area.right(), image.width() - 1); ++x) dark += qGray(image.pixel(x, y)) < 160;
    }
    return dark;
}

class PrintCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        write_template(tpl, Json{{"name", "受付票"},
                                 {"fields", Json::parse(R"([{"type": "fixed", "value": "受付済 髙橋様", "fontsize": 14, "x": 72, "y": 72},
                                     {"type": "filename", "x": 72, "y": 100}])")}});
        for (const char* name : {"first", "second", "third"}) {
            testing::FixturePage page;
            page.texts = {{72, 600, 12, QByteArray("Form ") + name}};
            testing::write_pdf(home.file(QString::fromLatin1(name) + ".pdf"), {page});
        }
    }

    ProcessResult fill_and_print(const CupsServer& cups, const QStringList& extra) {
        return kakiro_fill(QStringList{"--template", tpl} + extra +
                               QStringList{home.file("first.pdf"), home.file("second.pdf"), home.file("third.pdf")},
                           cups.environment());
    }

    testing::TempHome home;
    const QString tpl = home.file("t.kktpl.json");
};

TEST_F(PrintCommandTest, a_runs_files_go_as_one_job_in_order_with_its_options) {
    QTemporaryDir dir(QDir::tempPath() + "/kakiro-cups-XXXXXX");
    CupsServer cups(dir.path());
    ASSERT_TRUE(cups.started()) << cups.log().toStdString();
    const ProcessResult run = fill_and_print(cups, {"--print=" + PRINTER, "--copies", "2", "--duplex", "long"});
    ASSERT_EQ(run.status, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("プリンター「KakiroTest」に 3 件を送りました"))) << run.err.toStdString();
    ASSERT_EQ(cups.job_count(), 1);
    const int job = run.err.section(QStringLiteral("ジョブ "), 1).section(QLatin1Char(')'), 0, 0).section(QStringLiteral("）"), 0, 0).toInt();
    EXPECT_EQ(cups.job_attribute(job, "copies"), "2");
    EXPECT_EQ(cups.job_attribute(job, "sides"), "two-sided-long-edge");
    EXPECT_EQ(cups.job_attribute(job, "number-of-documents"), "3");
    ASSERT_TRUE(cups.wait_completed(job)) << cups.log().toStdString();

    // What the printer got: the three outputs in order, with their
    // Japanese fields, drawn as the outputs are.
    const QStringList printed = cups.printed_pdfs(job, home.path());
    ASSERT_EQ(printed.size(), 3) << cups.log().toStdString();
    const QStringList names{"first", "second", "third"};
    for (int i = 0; i < 3; ++i) {
        const QString output = home.file(names[i] + QStringLiteral("_記入済.pdf"));
        const QString text = pdf::Document::open(printed[i]).page(0).text();
        EXPECT_TRUE(text.contains(QStringLiteral("受付済 髙橋様")) && text.contains(QStringLiteral("Form ") + names[i]))
            << i << ": " << text.toStdString();
        // The output drawn with this machine's fonts, what the printer got
        // with no font but its own: the Japanese must come with the file.
        const QImage ours = testing::render_page(testing::Renderer::Poppler, output, 0);
        const QImage sent = testing::render_page(testing::Renderer::PopplerWithoutFonts, printed[i], 0);
        ASSERT_FALSE(ours.isNull() || sent.isNull());
        EXPECT_EQ(ours.size(), sent.size());
        const QRect japanese(68, 52, 140, 26);  // 受付済 髙橋様, 14 pt on the baseline at 72
        EXPECT_GT(ink(ours, japanese), 150) << i;
        EXPECT_LT(std::abs(ink(sent, japanese) - ink(ours, japanese)), ink(ours, japanese) / 5)
            << ink(sent, japanese) << " against " << ink(ours, japanese);
    }
}

TEST_F(PrintCommandTest, a_printer_that_cannot_take_the_job_is_named_and_gets_nothing) {
    QTemporaryDir dir(QDir::tempPath() + "/kakiro-cups-XXXXXX");
    CupsServer cups(dir.path());
    ASSERT_TRUE(cups.started()) << cups.log().toStdString();
    ASSERT_TRUE(cups.tool("cupsdisable", {PRINTER}));
    ProcessResult run = fill_and_print(cups, {"--print=" + PRINTER});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("プリンター「KakiroTest」は停止しています"))) << run.err.toStdString();
    // Pressed again, still stopped: still nothing sent.
    run = fill_and_print(cups, {"--print=" + PRINTER});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(cups.job_count(), 0);
    EXPECT_TRUE(QFileInfo::exists(home.file("first_記入済.pdf")));  // the outputs are written all the same

    run = fill_and_print(cups, {"--print=Nowhere"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("プリンター「Nowhere」がありません"))) << run.err.toStdString();

    ASSERT_TRUE(cups.tool("cupsenable", {PRINTER}));
    run = fill_and_print(cups, {"--print=" + PRINTER});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(cups.job_count(), 1);
}

}  // namespace
}  // namespace kakiro
