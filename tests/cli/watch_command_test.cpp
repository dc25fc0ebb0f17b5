// kakiro-fill --watch: a folder whose PDFs are filled as they land, each
// once, across stops, restarts and kills.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <functional>
#include <memory>

#include "engine/pdf/document.h"
#include "engine/records/template_file.h"
#include "pdf_fixture.h"
#include "temp_home.h"
#include "test_files.h"

namespace kakiro {
namespace {

class WatchCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(in());
        write_template(tpl, Json{{"name", "受付票"},
                                 {"fields", Json::parse(R"([{"type": "sequence", "prefix": "No.", "width": 4,
                                     "continue": true, "x": 72, "y": 72}, {"type": "today", "x": 72, "y": 120}])")}});
        testing::write_pdf(form, {testing::FixturePage{}});
    }

    QString in() const { return home.file("in"); }
    QString out() const { return home.file("out"); }
    QString in_file(const QString& name) const { return QDir(in()).filePath(name); }

    // Writes a file into the watched folder as a scanner or cp does: opened,
    // written and closed under its own name.
    void put(const QString& name, const QByteArray& bytes) const {
        QFile file(in_file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
    }
    void put_form(const QString& name) const { put(name, testing::read_bytes(form)); }

    // The watch, started and looking at the folder (its signals caught);
    // stopped by the test.
    std::unique_ptr<QProcess> start() {
        auto watch = std::make_unique<QProcess>();
        watch->start(QStringLiteral(KAKIRO_FILL),
                     {"--watch", in(), "--template", tpl, "--out-dir", out(), "--date", "2026-12-16"});
        EXPECT_TRUE(watch->waitForStarted());
        QByteArray said;
        EXPECT_TRUE(wait_for([&] {
            watch->waitForReadyRead(20);
            said += watch->readAllStandardError();
            return said.contains("受付フォルダを見ています");
        })) << said.toStdString();
        return watch;
    }

    static int stop(QProcess& watch, int signal = SIGTERM) {
        ::kill(pid_t(watch.processId()), signal);
        EXPECT_TRUE(watch.waitForFinished(30000));
        return signal == SIGKILL ? -1 : watch.exitCode();
    }

    static bool wait_for(const std::function<bool()>& done, int ms = 30000) {
        for (int waited = 0; waited < ms; waited += 50) {
            if (done()) return true;
            QThread::msleep(50);
        }
        return done();
    }

    static QStringList pdfs_in(const QString& folder) { return QDir(folder).entryList({"*.pdf"}, QDir::Files, QDir::Name); }

    // The number each output carries, by output.
    QStringList numbers_written() const {
        QStringList numbers;
        for (const QString& name : pdfs_in(out())) {
            const QString text = pdf::Document::open(QDir(out()).filePath(name)).page(0).text();
            const QRegularExpressionMatch number = QRegularExpression(QStringLiteral("No\\.(\\d{4})")).match(text);
            numbers << (number.hasMatch() ? number.captured(1) : QStringLiteral("none: ") + name);
        }
        numbers.sort();
        return numbers;
    }

    static QStringList first_numbers(int count) {
        QStringList numbers;
        for (int i = 1; i <= count; ++i) numbers << QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        return numbers;
    }

    // Files of the output folder that are neither outputs nor the journal.
    QStringList leftovers() const {
        QStringList left = QDir(out()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        left.removeAll(QStringLiteral(".kakiro_watch.json"));
        for (const QString& name : pdfs_in(out())) left.removeAll(name);
        return left;
    }

    testing::TempHome home;
    const QString tpl = home.file("t.kktpl.json");
    const QString form = home.file("form.pdf");
};

TEST_F(WatchCommandTest, ten_files_at_once_and_a_broken_one) {
    const auto watch = start();
    for (int i = 0; i < 10; ++i) put_form(QStringLiteral("scan%1.pdf").arg(i));
    put("broken.pdf", "%PDF-1.4 not really");
    ASSERT_TRUE(wait_for([&] { return pdfs_in(in() + "/済").size() == 10 && pdfs_in(in() + "/エラー").size() == 1; }))
        << watch->readAllStandardError().toStdString();
    EXPECT_EQ(stop(*watch), 1);  // a file failed
    EXPECT_EQ(numbers_written(), first_numbers(10));
    EXPECT_TRUE(pdfs_in(in()).isEmpty());
    const QString reason = QString::fromUtf8(testing::read_bytes(in_file("エラー/broken.pdf.txt")));
    EXPECT_TRUE(reason.contains(QStringLiteral("broken.pdf: "))) << reason.toStdString();
    const QStringList lines = QString::fromUtf8(watch->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 11) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("エラー: broken.pdf")).size(), 1);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
}

// A scanner writes its file in pieces, pausing between them.
TEST_F(WatchCommandTest, a_file_written_slowly_is_read_whole) {
    const auto watch = start();
    const QByteArray bytes = testing::read_bytes(form);
    QFile slow(in_file("slow.pdf"));
    ASSERT_TRUE(slow.open(QIODevice::WriteOnly));
    const qsizetype piece = bytes.size() / 4 + 1;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        slow.write(bytes.mid(at, piece));
        slow.flush();
        // The writer stops for longer than a file needs to settle, and
        // still holds the file open: it is not taken yet.
        QThread::msleep(at == 0 ? 1600 : 300);
        EXPECT_TRUE(QFileInfo::exists(in_file("slow.pdf"))) << at;
    }
    slow.close();
    ASSERT_TRUE(wait_for([&] { return QFileInfo::exists(in_file("済/slow.pdf")); }))
        << watch->readAllStandardError().toStdString();
    EXPECT_EQ(stop(*watch), 0);
    EXPECT_TRUE(pdfs_in(in() + "/エラー").isEmpty());
    EXPECT_EQ(numbers_written(), first_numbers(1));
}

// Stopped, then started again with more files waiting, then the same file
// put back: nothing is done twice and no number is skipped.
TEST_F(WatchCommandTest, a_restart_neither_repeats_nor_skips) {
    auto watch = start();
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) put_form(name);
    ASSERT_TRUE(wait_for([&] { return pdfs_in(in() + "/済").size() == 3; }));
    EXPECT_EQ(stop(*watch), 0);
    // Put in while no watch runs: their writers' close is not seen, so they
    // are taken once unchanged for long.
    for (const char* name : {"d.pdf", "e.pdf", "f.pdf"}) put_form(name);
    watch = start();
    ASSERT_TRUE(wait_for([&] { return pdfs_in(in() + "/済").size() == 6; }));
    // The same input again, by name, size and content: moved, not filled again.
    put("a.pdf", testing::read_bytes(in_file("済/a.pdf")));
    ASSERT_TRUE(wait_for([&] { return !QFileInfo::exists(in_file("a.pdf")); }));
    EXPECT_EQ(stop(*watch), 0);
    EXPECT_EQ(numbers_written(), first_numbers(6));
    EXPECT_TRUE(QString::fromUtf8(watch->readAllStandardOutput()).contains(QStringLiteral("a.pdf: 記入済みのため移しました")));
}

// Killed while a file is being filled: no output half written; the file
// is filled after the restart, with the number it had taken.
TEST_F(WatchCommandTest, a_kill_during_a_fill_leaves_nothing_half_done) {
    QList<testing::FixturePage> pages(2000);
    testing::write_pdf(form, pages);  // large enough to take a while
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto watch = start();
        put_form(QStringLiteral("k%1.pdf").arg(round));
        ASSERT_TRUE(wait_for([&] {
            watch->waitForReadyRead(20);
            return watch->readAllStandardError().contains("記入: ") || watch->state() != QProcess::Running;
        }));
        QThread::msleep(20 * round);
        stop(*watch, SIGKILL);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
        for (const QString& name : pdfs_in(out())) EXPECT_GT(pdf::Document::open(QDir(out()).filePath(name)).page_count(), 0);
    }
    auto watch = start();
    ASSERT_TRUE(wait_for([&] { return pdfs_in(in() + "/済").size() == 3; })) << watch->readAllStandardError().toStdString();
    EXPECT_EQ(stop(*watch), 0);
    EXPECT_EQ(numbers_written(), first_numbers(3));
    EXPECT_TRUE(pdfs_in(in() + "/エラー").isEmpty());
}

TEST_F(WatchCommandTest, what_a_watch_needs) {
    struct Case {
        QStringList args;
        const char* says;
    };
    const std::vector<Case> cases = {
        {{"--watch", in(), "--template", tpl}, "--out-dir"},
        {{"--watch", in(), "--out-dir", out()}, "--template と --folder"},
        {{"--watch", in(), "--template", tpl, "--out-dir", out(), form}, "PDFも --data も指定しません"},
        {{"--watch", home.file("nowhere"), "--template", tpl, "--out-dir", out()}, "受付フォルダがありません"},
        {{"--done-dir", out(), "--template", tpl, form}, "--done-dir は --watch と一緒に"},
    };
    for (const Case& c : cases) {
        QProcess run;
        run.start(QStringLiteral(KAKIRO_FILL), c.args);
        ASSERT_TRUE(run.waitForFinished(30000));
        EXPECT_EQ(run.exitCode(), 2) << c.says;
        EXPECT_TRUE(QString::fromUtf8(run.readAllStandardError()).contains(QString::fromUtf8(c.says))) << c.says;
    }
}

}  // namespace
}  // namespace kakiro
