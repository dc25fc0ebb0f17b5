// kakiro-fill's sequence numbers and dates from the command line.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QSet>

#include <cstring>
#include <functional>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

    static QStringList forms_in(const testing::TempHome& own, int count) {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            paths << own.file(QStringLiteral("f%1.pdf").arg(i));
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

// What is at the store's place, to compare before and after: a file's
// bytes, or what kind of thing it is.
QByteArray what_is_at(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) return "folder";
    if (!info.isFile()) return info.exists() ? "other" : "none";
    return testing::read_bytes(path);
}

// A unix socket: a file nobody can open for reading, not even root.
void make_socket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    ASSERT_LT(size_t(name.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
}

// A run that continues the numbering needs its store: one that cannot be
// read, written or locked stops the run before its first file, the store
// left as it was.
TEST_F(SequenceCommandTest, a_store_that_cannot_be_used_stops_the_run_before_any_file) {
    struct Case {
        const char* name;
        std::function<void(const QString& store, const QString& lock)> make;
        QString says;
        bool no_bytes_written = false;  // run under ulimit -f 0: nothing can be written
    };
    const std::vector<Case> cases = {
        {"not JSON", [](const QString& store, const QString&) { testing::write_bytes(store, "{\"next\": 4"); },
         "連番の記録を読めません"},
        {"not a list", [](const QString& store, const QString&) { testing::write_bytes(store, "{}"); }, "連番の記録を読めません"},
        {"a folder", [](const QString& store, const QString&) { QDir().mkpath(store); }, "連番の記録を読めません"},
        {"unreadable", [](const QString& store, const QString&) { make_socket(store); }, "連番の記録を読めません"},
        {"a stored place that is not a number from 0",
         [](const QString& store, const QString&) {
             testing::write_bytes(store, R"([{"template": "受付票", "next": -3}])");
         },
         "「受付票」の続きの番号が正しくありません"},
        {"a lock that cannot be taken", [](const QString&, const QString& lock) { QDir().mkpath(lock); },
         "連番の記録をロックできません"},
        {"a home that takes no new bytes",
         [](const QString& store, const QString&) { testing::write_bytes(store, R"([{"template": "受付票", "next": 3}])"); },
         "連番の記録に書き込めません", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempHome own;
        const QString store = sequences_path();
        const QString lock = own.file(".kakiro_sequences.lock");
        c.make(store, lock);
        const QByteArray before = what_is_at(store);
        const QStringList pdfs = forms_in(own, 3);
        const QStringList args = QStringList{"--template", tpl} + pdfs;
        const ProcessResult run =
            c.no_bytes_written
                ? testing::run_program("sh", QStringList{"-c", R"(ulimit -f 0 && exec "$0" "$@")", KAKIRO_FILL} + args)
                : kakiro_fill(args);
        EXPECT_EQ(run.status, 2) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("再実行してください"))) << run.err.toStdString();
        EXPECT_EQ(what_is_at(store), before);
        for (const QString& pdf : pdfs) EXPECT_FALSE(QFileInfo::exists(QString(pdf).replace(".pdf", "_記入済.pdf")));
        // A run that does not continue the numbering needs no store.
        EXPECT_EQ(kakiro_fill(QStringList{"--template", tpl, "--start", "1", pdfs[0]}).status, 0);
    }
}

// A home folder that cannot be written, where permissions bind (not for
// root, which the ulimit case above stands in for).
TEST_F(SequenceCommandTest, a_read_only_home_stops_the_run_before_any_file) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes in a read-only folder";
    testing::TempHome own;
    testing::write_bytes(sequences_path(), R"([{"template": "受付票", "next": 3}])");
    const QStringList pdfs = forms_in(own, 2);
    QFile::setPermissions(own.path(), QFile::ReadOwner | QFile::ExeOwner);
    const ProcessResult run = kakiro_fill(QStringList{"--template", tpl} + pdfs);
    QFile::setPermissions(own.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(run.status, 2) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("連番の記録"))) << run.err.toStdString();
    EXPECT_EQ(testing::read_bytes(sequences_path()), QByteArray(R"([{"template": "受付票", "next": 3}])"));
}

// The numbers a run would write are checked before its first file: none
// wraps around the 64-bit range or runs past its width.
TEST_F(SequenceCommandTest, numbers_past_the_range_or_the_width_are_refused_before_any_file) {
    struct Case {
        const char* name;
        const char* field;       // the sequence field's members
        const char* stored;      // where the store says the numbering stands
        int files;
        int status;
        QString says;  // in stderr when refused, in the first file when written
    };
    const std::vector<Case> cases = {
        {"the last place of the store", R"("width": 12)", "9223372036854775807", 1, 2, "連番が扱える範囲"},
        {"a stored place past a whole number", R"("width": 12)", "9223372036854775808", 1, 2, "続きの番号が正しくありません"},
        {"steps that wrap around", R"("step": 1e15, "width": 12)", "9300", 1, 2, "連番が扱える範囲"},
        {"the last file past the width", R"("width": 4)", "9997", 3, 2, "連番 10000 が桁数（4 桁）を超えます"},
        {"the last number that fits", R"("width": 4)", "9996", 3, 0, "No.9997"},
        {"a negative step down to the edge", R"("start": -1, "step": -1, "width": 2)", "97", 2, 0, "No.-98"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempHome own;
        write_template(tpl, Json{{"name", "受付票"},
                                 {"fields", Json::parse(QByteArray(R"([{"type": "sequence", "prefix": "No.", "continue": true, "x": 72, "y": 72, )") +
                                                        c.field + "}]")}});
        testing::write_bytes(sequences_path(), QByteArray(R"([{"template": "受付票", "next": )") + c.stored + "}]");
        const QByteArray before = testing::read_bytes(sequences_path());
        const QStringList pdfs = forms_in(own, c.files);
        const ProcessResult run = kakiro_fill(QStringList{"--template", tpl} + pdfs);
        EXPECT_EQ(run.status, c.status) << run.err.toStdString() << run.out.toStdString();
        if (c.status == 0) {
            EXPECT_TRUE(text_of(QString(pdfs[0]).replace(".pdf", "_記入済.pdf")).contains(c.says));
            continue;
        }
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
        EXPECT_EQ(testing::read_bytes(sequences_path()), before);
        for (const QString& pdf : pdfs) EXPECT_FALSE(QFileInfo::exists(QString(pdf).replace(".pdf", "_記入済.pdf")));
    }
}

}  // namespace
}  // namespace kakiro
