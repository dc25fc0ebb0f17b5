/*
 * Sets up and drives a private cupsd for the print tests. The constructor lays out the folders,
 * writes the configuration and a small shell backend, starts the daemon, points this process's
 * libcups at its socket and adds the printer with lpadmin; started_ is true only when all of that
 * worked. A job then passes through CUPS's filters to the backend, which stores it under its job
 * number, and printed_pdfs() cuts that file into PDFs. The query methods ask the daemon over IPP,
 * so they need it running, while printed() and log() only use files in the folder.
 */
#include "cups_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cups/cups.h>

#include <csignal>
#include <functional>

#include <sys/prctl.h>

#include "checking_tools.h"
#include "test_files.h"

namespace kakiro::testing {
namespace {

// Tries `done` every 50 ms, about 600 times at the default, and once more after the last sleep, so
// a condition met during that sleep still counts.
bool wait_for(const std::function<bool()>& done, int ms = 30000) {
    for (int waited = 0; waited < ms; waited += 50) {
        if (done()) return true;
        QThread::msleep(50);
    }
    return done();
}

}  // namespace

CupsServer::CupsServer(const QString& dir) : dir_(dir) {
    // The configuration below names these folders, so they are made before the daemon starts.
    for (const char* sub : {"etc", "state", "cache", "spool", "tmp", "log", "out"}) QDir().mkpath(path(sub));
    // The filters and the backend run as CUPS's own user.
    for (const char* sub : {"tmp", "out"}) QFile::setPermissions(path(sub), QFileDevice::Permissions(0x7777));
    QFile::setPermissions(dir_, QFileDevice::Permissions(0x7755));
    // The policy's one limit covers all operations and asks for no login, so lpadmin and
    // cupsdisable work without a password prompt.
    write_bytes(path("etc/cupsd.conf"), "Listen " + socket().toUtf8() +
                                            "\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    QByteArray files;
    for (const auto& [key, sub] : {std::pair{"ServerRoot", "etc"}, {"StateDir", "state"}, {"CacheDir", "cache"},
                                   {"RequestRoot", "spool"}, {"TempDir", "tmp"}})
        files += QByteArray(key) + ' ' + path(sub).toUtf8() + '\n';
    for (const char* log : {"ErrorLog", "AccessLog", "PageLog"}) files += QByteArray(log) + ' ' + path("log/" + QString::fromLatin1(log)).toUtf8() + '\n';
    // ServerBin leads to the test's own bin folder, where cupsd looks for backends and filters.
    // That is why the system's filter folders are linked into it below, while backend is a real
    // folder holding only the test's script.
    files += "ServerBin " + path("bin").toUtf8() + "\nDataDir /usr/share/cups\nSandboxing Relaxed\n";
    write_bytes(path("etc/cups-files.conf"), files);
    QDir().mkpath(path("bin/backend"));
    for (const char* sub : {"filter", "daemon", "cgi-bin", "notifier", "monitor", "driver"})
        QFile::link(QStringLiteral("/usr/lib/cups/") + sub, path("bin/" + QString::fromLatin1(sub)));
    // Without arguments the script answers CUPS's device listing. Otherwise $1 is the job number
    // and $6 the file to print, or standard input is read when there is no $6. The folder comes
    // from the device URI given to lpadmin, so job 7 lands in out/job7.prn; >> adds to that file,
    // so a later document of the job does not replace an earlier one.
    write_bytes(path("bin/backend/kakirotest"),
                "#!/bin/sh\n"
                "[ $# -eq 0 ] && { echo 'direct kakirotest \"Unknown\" \"Kakiro test\"'; exit 0; }\n"
                "cat ${6:+\"$6\"} >> \"${DEVICE_URI#kakirotest:}/job$1.prn\"\n");
    // CUPS runs only a backend nobody but its owner may change.
    for (const char* sub : {"bin/backend/kakirotest", "bin/backend", "bin"}) QFile::setPermissions(path(sub), QFileDevice::Permissions(0x7755));
    // cupsd ends with the test's process, however that ends.
    daemon_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    daemon_.start("/usr/sbin/cupsd", {"-f", "-c", path("etc/cupsd.conf"), "-s", path("etc/cups-files.conf")});
    // A started process is not yet listening. The socket's appearance shows that it is, and
    // lpadmin below needs that.
    started_ = daemon_.waitForStarted() && wait_for([&] { return QFileInfo::exists(socket()); });
    // Every thread's libcups reads the server from the environment.
    qputenv("CUPS_SERVER", socket().toUtf8());
    // libcups keeps its server setting per thread and may have read it already on this one, so it
    // is set here besides the environment.
    cupsSetServer(socket().toUtf8().constData());
    started_ = started_ && tool("lpadmin", {"-p", TEST_PRINTER, "-E", "-v", "kakirotest:" + path("out"), "-m",
                                            "lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd", "-o", "PageSize=A4"});
}

// Waits for cupsd to end, for up to 10 s, so that the caller can remove the folder afterwards. The
// server settings are then cleared, and later CUPS calls no longer look for this socket.
CupsServer::~CupsServer() {
    daemon_.terminate();
    daemon_.waitForFinished(10000);
    qunsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
}

QString CupsServer::path(const QString& sub) const {
    return QDir(dir_).filePath(sub);
}

QString CupsServer::printed(int id) const {
    return path(QStringLiteral("out/job%1.prn").arg(id));
}

QStringList CupsServer::printed_pdfs(int id, const QString& folder) const {
    const QByteArray bytes = read_bytes(printed(id));
    QStringList pdfs;
    // Each PDF runs from its %PDF- mark to the next one, or to the end of the data. With marks at
    // 120 and 900, the first file gets bytes 120 to 899 and the second the rest. What comes before
    // the first mark is dropped, and data without a mark gives an empty list.
    for (qsizetype at = bytes.indexOf("%PDF-"); at >= 0;) {
        const qsizetype next = bytes.indexOf("%PDF-", at + 5);
        pdfs << QDir(folder).filePath(QStringLiteral("printed%1-%2.pdf").arg(id).arg(pdfs.size()));
        write_bytes(pdfs.last(), bytes.mid(at, next < 0 ? -1 : next - at));
        at = next;
    }
    return pdfs;
}

QString CupsServer::log() const {
    return QString::fromUtf8(read_bytes(path("log/ErrorLog")));
}

// True only when the command ended by itself within 30 s with exit code 0; one that could not be
// started gives false.
bool CupsServer::tool(const QString& program, const QStringList& args) const {
    QProcess process;
    set_environment(process, environment());
    process.start(program, args);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

int CupsServer::job_count() const {
    cups_job_t* jobs = nullptr;
    // The 0 asks for the jobs of all users, not just the caller's.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, TEST_PRINTER.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count, jobs);
    return count;
}

QString CupsServer::job_attribute(int id, const char* name) const {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    // The URI only names the job; the connection goes to the server set in the constructor.
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    // cupsDoRequest frees the request, so only the response is deleted here.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QString value;
    // IPP_TAG_ZERO matches an attribute of any type, which lets one method read numbers, keywords
    // and enums. ippAttributeString turns them into text, cut to fit the buffer.
    if (ipp_attribute_t* found = ippFindAttribute(response, name, IPP_TAG_ZERO)) {
        char text[256];
        ippAttributeString(found, text, sizeof text);
        value = QString::fromUtf8(text);
    }
    ippDelete(response);
    return value;
}

bool CupsServer::wait_completed(int id) const {
    // job-state is an enum, which job_attribute() gives by name. A cancelled or aborted job never
    // reads "completed", so it waits out the full time and gives false.
    return wait_for([&] { return job_attribute(id, "job-state") == QLatin1String("completed"); });
}

}  // namespace kakiro::testing
