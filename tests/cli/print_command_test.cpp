// kakiro-fill --print against a real CUPS server, started by the test in a
// temporary folder with its own configuration and socket: no printer of
// the system is touched. Its printer writes what it gets to a file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <cups/cups.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>

#include "checking_tools.h"
#include "cli_process.h"
#include "engine/pdf/document.h"
#include "engine/records/template_file.h"
#include "pdf_fixture.h"
#include "temp_home.h"
#include "test_files.h"

namespace kakiro {
namespace {

using testing::kakiro_fill;
using testing::ProcessResult;

const QString PRINTER = QStringLiteral("KakiroTest");

// Pixels that are not white, in `area` (all of the image when empty).
int ink(const QImage& image, QRect area = {}) {
    if (area.isEmpty()) area = image.rect();
    int dark = 0;
    for (int y = area.top(); y <= std::min(area.bottom(), image.height() - 1); ++y) {
        for (int x = area.left(); x <= std::min(area.right(), image.width() - 1); ++x) dark += qGray(image.pixel(x, y)) < 160;
    }
    return dark;
}

bool wait_for(const std::function<bool()>& done, int ms = 30000) {
    for (int waited = 0; waited < ms; waited += 50) {
        if (done()) return true;
        QThread::msleep(50);
    }
    return done();
}

// cupsd in `dir`, listening on its own socket, with one printer (A4, a
// PDF printer's filters) whose device writes what each job sends to a
// file of `out`: a backend of the test's own, beside links to CUPS's
// filters.
class CupsServer {
public:
    explicit CupsServer(const QString& dir) : dir_(dir) {
        for (const char* sub : {"etc", "state", "cache", "spool", "tmp", "log", "out"}) QDir().mkpath(path(sub));
        // The filters and the file device run as CUPS's own user.
        for (const char* sub : {"tmp", "out"}) QFile::setPermissions(path(sub), QFileDevice::Permissions(0x7777));
        QFile::setPermissions(dir_, QFileDevice::Permissions(0x7755));
        testing::write_bytes(path("etc/cupsd.conf"), "Listen " + socket().toUtf8() +
                                                         "\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                                                         "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                                         "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
        QByteArray files;
        for (const auto& [key, sub] : {std::pair{"ServerRoot", "etc"}, {"StateDir", "state"}, {"CacheDir", "cache"},
                                       {"RequestRoot", "spool"}, {"TempDir", "tmp"}})
            files += QByteArray(key) + ' ' + path(sub).toUtf8() + '\n';
        for (const char* log : {"ErrorLog", "AccessLog", "PageLog"}) files += QByteArray(log) + ' ' + path("log/" + QString::fromLatin1(log)).toUtf8() + '\n';
        files += "ServerBin " + path("bin").toUtf8() + "\nDataDir /usr/share/cups\nSandboxing Relaxed\n";
        testing::write_bytes(path("etc/cups-files.conf"), files);
        QDir().mkpath(path("bin/backend"));
        for (const char* sub : {"filter", "daemon", "cgi-bin", "notifier", "monitor", "driver"})
            QFile::link(QStringLiteral("/usr/lib/cups/") + sub, path("bin/" + QString::fromLatin1(sub)));
        testing::write_bytes(path("bin/backend/kakirotest"),
                             "#!/bin/sh\n"
                             "[ $# -eq 0 ] && { echo 'direct kakirotest \"Unknown\" \"Kakiro test\"'; exit 0; }\n"
                             "cat ${6:+\"$6\"} >> \"${DEVICE_URI#kakirotest:}/job$1.prn\"\n");
        // CUPS runs only a backend of its own user's that nobody else may change.
        QFile::setPermissions(path("bin/backend/kakirotest"), QFileDevice::Permissions(0x7755));
        QFile::setPermissions(path("bin/backend"), QFileDevice::Permissions(0x7755));
        QFile::setPermissions(path("bin"), QFileDevice::Permissions(0x7755));
        daemon_.start("/usr/sbin/cupsd", {"-f", "-c", path("etc/cupsd.conf"), "-s", path("etc/cups-files.conf")});
        started_ = daemon_.waitForStarted() && wait_for([&] { return QFileInfo::exists(socket()); });
        cupsSetServer(socket().toUtf8().constData());
        started_ = started_ && tool("lpadmin", {"-p", PRINTER, "-E", "-v", "kakirotest:" + path("out"), "-m",
                                                "lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd", "-o", "PageSize=A4"});
    }
    ~CupsServer() {
        daemon_.terminate();
        daemon_.waitForFinished(10000);
        cupsSetServer(nullptr);
    }

    bool started() const { return started_; }
    QString socket() const { return path("cups.sock"); }
    // What the printer got for job `id`.
    QString printed(int id) const { return path(QStringLiteral("out/job%1.prn").arg(id)); }
    QStringList environment() const { return {"CUPS_SERVER=" + socket()}; }
    QString log() const { return QString::fromUtf8(testing::read_bytes(path("log/ErrorLog"))); }

    // Runs a CUPS command against this server.
    bool tool(const QString& program, const QStringList& args) const {
        const ProcessResult run = testing::run_program(program, args, environment());
        return run.status == 0;
    }

    // The jobs the server has had, finished or not.
    int job_count() const {
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, PRINTER.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
        cupsFreeJobs(count, jobs);
        return count;
    }

    // One attribute of job `id` as text ("" when absent).
    QString job_attribute(int id, const char* name) const {
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(id);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
        ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        QString value;
        if (ipp_attribute_t* found = ippFindAttribute(response, name, IPP_TAG_ZERO)) {
            char text[256];
            ippAttributeString(found, text, sizeof text);
            value = QString::fromUtf8(text);
        }
        ippDelete(response);
        return value;
    }

private:
    QString path(const QString& sub) const { return QDir(dir_).filePath(sub); }

    QString dir_;
    QProcess daemon_;
    bool started_ = false;
};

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

    // The PDFs the printer got for job `id`, in the order it got them, each
    // taken from behind its job language.
    QStringList printed_pdfs(const CupsServer& cups, int id) const {
        const QByteArray bytes = testing::read_bytes(cups.printed(id));
        QStringList pdfs;
        for (qsizetype at = bytes.indexOf("%PDF-"); at >= 0;) {
            const qsizetype next = bytes.indexOf("%PDF-", at + 5);
            pdfs << home.file(QStringLiteral("printed%1.pdf").arg(pdfs.size()));
            testing::write_bytes(pdfs.last(), bytes.mid(at, next < 0 ? -1 : next - at));
            at = next;
        }
        return pdfs;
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
    ASSERT_TRUE(wait_for([&] { return cups.job_attribute(job, "job-state") == "completed"; })) << cups.log().toStdString();

    // What the printer got: the three outputs in order, with their
    // Japanese fields, drawn as the outputs are.
    const QStringList printed = printed_pdfs(cups, job);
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
