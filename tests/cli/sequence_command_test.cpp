// kakiro-fill's sequence numbers and dates from the command line.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QSet>

#include "cli_process.h"
#include "engine/pdf/document.h"
#include "engine/records/template_file.h"
#include "engine/stores/sequence_store.h"
#include "pdf_fixture.h"
#include "temp_home.h"
#include "test_files.h"

namespace kakiro {
namespace {

using testing::kakiro_fill;
using testing::ProcessResult;

class SequenceCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        write_template(tpl, Json{{"name", "受付票"},
                                 {"fields", Json::parse(R"([{"type": "sequence", "prefix": "No.", "width": 4,
                                     "continue": true, "x": 72, "y": 72}, {"type": "today", "x": 72, "y": 120}])")}});
    }

    QStringList forms(const QString& folder, int count) {
        QDir().mkpath(home.file(folder));
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            paths << home.file(QStringLiteral("%1/f%2.pdf").arg(folder).arg(i));
            testing::write_pdf(paths.last(), {testing::FixturePage{}});
        }
        return paths;
    }

    static QString text_of(const QString& path) { return pdf::Document::open(path).page(0).text(); }

    testing::TempHome home;
    const QString tpl = home.file("t.kktpl.json");
};

// Two runs at once, each of 30 files, both continuing the same numbering:
// every number is written once.
TEST_F(SequenceCommandTest, two_runs_at_once_never_write_the_same_number) {
    const QStringList first = forms("a", 30);
    const QStringList second = forms("b", 30);
    QProcess one;
    QProcess two;
    one.start(QStringLiteral(KAKIRO_FILL), QStringList{"--template", tpl} + first);
    two.start(QStringLiteral(KAKIRO_FILL), QStringList{"--template", tpl} + second);
    ASSERT_TRUE(one.waitForFinished(60000) && two.waitForFinished(60000));
    EXPECT_EQ(one.exitCode(), 0);
    EXPECT_EQ(two.exitCode(), 0);
    QSet<QString> seen;
    for (const QString& pdf : first + second) {
        const QString number = text_of(QString(pdf).replace(".pdf", "_記入済.pdf")).section('\n', 0, 0).trimmed();
        EXPECT_TRUE(number.startsWith("No.")) << number.toStdString();
        EXPECT_FALSE(seen.contains(number)) << number.toStdString();
        seen.insert(number);
    }
    for (int n = 1; n <= 60; ++n) EXPECT_TRUE(seen.contains(QStringLiteral("No.%1").arg(n, 4, 10, QLatin1Char('0')))) << n;
}

TEST_F(SequenceCommandTest, dry_run_start_and_date) {
    const QStringList pdfs = forms("c", 1);
    ASSERT_EQ(kakiro_fill({"--template", tpl, pdfs[0]}).status, 0);
    const QByteArray store = testing::read_bytes(sequences_path());
    EXPECT_EQ(kakiro_fill({"--template", tpl, "--dry-run", pdfs[0]}).status, 0);
    EXPECT_EQ(testing::read_bytes(sequences_path()), store);  // a dry run advances nothing

    // --start sets the first number and leaves the continued numbering as it was.
    ASSERT_EQ(kakiro_fill({"--template", tpl, "--start", "500", "--date", "2019-05-01", "--suffix", "_s", pdfs[0]}).status, 0);
    const QString text = text_of(home.file("c/f0_s.pdf"));
    EXPECT_TRUE(text.contains("No.0500")) << text.toStdString();
    EXPECT_TRUE(text.contains("2019/05/01")) << text.toStdString();
    EXPECT_EQ(testing::read_bytes(sequences_path()), store);
    for (const char* bad : {"2019-13-01", "20190501", "tomorrow"})
        EXPECT_EQ(kakiro_fill({"--template", tpl, "--date", bad, pdfs[0]}).status, 2) << bad;
    EXPECT_EQ(kakiro_fill({"--template", tpl, "--start", "x", pdfs[0]}).status, 2);
}

}  // namespace
}  // namespace kakiro
