#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace kakiro::testing {

// The printer of a CupsServer.
inline const QString TEST_PRINTER = QStringLiteral("KakiroTest");

// cupsd in `dir`, started for a test and stopped with it, listening on its
// own socket with its own configuration, so no printer of the system is
// touched. Its one printer (A4, a PDF printer's filters from cups-filters)
// has a backend of the test's own that appends each job to out/job{N}.prn,
// beside links to CUPS's own filters. This process's CUPS calls, from any
// thread, go to it (CUPS_SERVER is set while it lives).
class CupsServer {
public:
    explicit CupsServer(const QString& dir);
    ~CupsServer();
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    bool started() const { return started_; }
    QString socket() const { return path("cups.sock"); }
    // What the printer got for job `id`.
    QString printed(int id) const;
    // The PDFs of job `id`, in the order the printer got them, each taken
    // from behind its job language into `folder`.
    QStringList printed_pdfs(int id, const QString& folder) const;
    QStringList environment() const { return {"CUPS_SERVER=" + socket()}; }
    QString log() const;

    // Runs a CUPS command (lpadmin, cupsdisable...) against this server.
    bool tool(const QString& program, const QStringList& args) const;
    // The jobs the printer has had, finished or not.
    int job_count() const;
    // One attribute of job `id` as text ("" when absent).
    QString job_attribute(int id, const char* name) const;
    // Waits until job `id` is completed; false after 30 s.
    bool wait_completed(int id) const;

private:
    QString path(const QString& sub) const;

    QString dir_;
    QProcess daemon_;
    bool started_ = false;
};

}  // namespace kakiro::testing
