/*
 * Sends a list of PDF files to a CUPS printer as one job, in steps that can each end the print
 * with a message: find the library, the printer and its state, create the job, then stream the
 * files into it. The printer record and the options belong to objects that free them on every
 * return. Once the job exists, a failure in one file cancels the whole job. The outcome carries a
 * job number only on success.
 */
#include "engine/print/print_job.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

#include "engine/print/cups_library.h"

namespace kakiro::print {
namespace {

constexpr qint64 CHUNK = 64 * 1024;

// Asks for the library again without a check: a non-null Dest comes from a CUPS call, so the table
// is loaded by then, and unique_ptr skips the deleter for null.
struct DestDeleter {
    void operator()(cups_dest_t* dest) const { cups_library()->free_dests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, DestDeleter>;

// The job's options as CUPS names them.
class JobOptions {
public:
    JobOptions(const CupsLibrary& cups, const PrintSettings& settings) : cups_(cups) {
        // A count of 0 or less is sent as 1.
        add("copies", QByteArray::number(std::max(1, settings.copies)));
        add("multiple-document-handling",
            settings.collate ? "separate-documents-collated-copies" : "separate-documents-uncollated-copies");
        add("sides", settings.sides == Sides::LongEdge    ? "two-sided-long-edge"
                     : settings.sides == Sides::ShortEdge ? "two-sided-short-edge"
                                                          : "one-sided");
        if (!settings.page_ranges.isEmpty()) add("page-ranges", settings.page_ranges.toUtf8());
        if (settings.pages_per_sheet > 1) add("number-up", QByteArray::number(settings.pages_per_sheet));
    }
    ~JobOptions() { cups_.free_options(count_, options_); }
    JobOptions(const JobOptions&) = delete;
    JobOptions& operator=(const JobOptions&) = delete;

    int count() const { return count_; }
    cups_option_t* options() const { return options_; }

private:
    // cupsAddOption may move the array and returns the new count, so both are stored back each
    // time. It copies the value, so a temporary byte array is enough.
    void add(const char* name, const QByteArray& value) { count_ = cups_.add_option(name, value.constData(), count_, &options_); }

    const CupsLibrary& cups_;
    int count_ = 0;
    cups_option_t* options_ = nullptr;
};

QString printer_name(const cups_dest_t& dest) {
    return QString::fromUtf8(dest.name);
}

QString option(const cups_dest_t& dest, const char* name) {
    // An option the printer doesn't report comes back as null and becomes an empty string. Its
    // state then reads as 0, so silence about the state doesn't refuse a print.
    return QString::fromUtf8(cups_library()->get_option(name, dest.num_options, dest.options));
}

QString last_error() {
    return QString::fromUtf8(cups_library()->last_error_string());
}

// Why the printer cannot take a job now; empty when it can.
QString refusal(const cups_dest_t& dest) {
    constexpr int STOPPED = 5;  // IPP printer-state
    const QString why = option(dest, "printer-state-message");
    const QString detail = why.isEmpty() ? QString() : QStringLiteral("（%1）").arg(why);
    if (option(dest, "printer-state").toInt() == STOPPED)
        return QStringLiteral("プリンター「%1」は停止しています%2。再開してから印刷してください").arg(printer_name(dest), detail);
    if (option(dest, "printer-is-accepting-jobs") == QLatin1String("false"))
        return QStringLiteral("プリンター「%1」は印刷を受け付けていません%2").arg(printer_name(dest), detail);
    return {};
}

PrintOutcome refused(const QString& message) {
    return {false, 0, message};
}

// Sends one file as a document of the job; false when CUPS refused it.
bool send_document(const CupsLibrary& cups, const cups_dest_t& dest, int job, const QString& file, bool last, QString& why) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("%1 を読めません（%2）").arg(QFileInfo(file).fileName(), in.errorString());
        return false;
    }
    const QByteArray name = QFileInfo(file).fileName().toUtf8();
    // The last argument tells CUPS that no document follows: with three files, only the third
    // passes 1.
    if (cups.start_document(CUPS_HTTP_DEFAULT, dest.name, job, name.constData(), CUPS_FORMAT_PDF, last ? 1 : 0) != HTTP_STATUS_CONTINUE) {
        why = last_error();
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(CHUNK);
        // An empty read before the end of the file is a read error. Without this test the loop
        // would never end.
        if (chunk.isEmpty() || cups.write_request_data(CUPS_HTTP_DEFAULT, chunk.constData(), size_t(chunk.size())) != HTTP_STATUS_CONTINUE) {
            why = chunk.isEmpty() ? QStringLiteral("%1 を読めません").arg(QFileInfo(file).fileName()) : last_error();
            // The document is finished even after a failure, to end the request that was begun.
            // The reason is taken first, as this call can replace CUPS's last error.
            cups.finish_document(CUPS_HTTP_DEFAULT, dest.name);
            return false;
        }
    }
    // The IPP success codes run up to this one, so a document accepted with some attributes
    // ignored still counts as sent.
    if (cups.finish_document(CUPS_HTTP_DEFAULT, dest.name) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        why = last_error();
        return false;
    }
    return true;
}

}  // namespace

PrintOutcome print_pdfs(const QStringList& files, const PrintSettings& settings, const QString& title) {
    if (files.isEmpty()) return refused(QStringLiteral("印刷するファイルがありません"));
    const CupsLibrary* cups = cups_library();
    if (!cups) return refused(QStringLiteral("印刷できません: CUPS のライブラリ（libcups2）がありません"));
    const QByteArray wanted = settings.printer.toUtf8();
    // A null name asks CUPS for the default printer.
    const Dest dest(cups->get_named_dest(CUPS_HTTP_DEFAULT, wanted.isEmpty() ? nullptr : wanted.constData(), nullptr));
    if (!dest) {
        return refused(settings.printer.isEmpty() ? QStringLiteral("プリンターがありません（既定のプリンターが設定されていません）")
                                                  : QStringLiteral("プリンター「%1」がありません").arg(settings.printer));
    }
    if (const QString why = refusal(*dest); !why.isEmpty()) return refused(why);
    const JobOptions options(*cups, settings);
    const QByteArray name = title.toUtf8();
    const int job = cups->create_job(CUPS_HTTP_DEFAULT, dest->name, name.constData(), options.count(), options.options());
    if (job == 0) return refused(QStringLiteral("プリンター「%1」が印刷を受け付けませんでした（%2）").arg(printer_name(*dest), last_error()));
    for (qsizetype i = 0; i < files.size(); ++i) {
        QString why;
        if (!send_document(*cups, *dest, job, files[i], i + 1 == files.size(), why)) {
            // Nothing of a job sent in part is printed.
            cups->cancel_job(CUPS_HTTP_DEFAULT, dest->name, job, 0);
            return refused(QStringLiteral("印刷を送れませんでした（%1）。何も印刷されていません").arg(why));
        }
    }
    return {true, job,
            QStringLiteral("プリンター「%1」に %2 件を送りました（ジョブ %3）").arg(printer_name(*dest)).arg(files.size()).arg(job)};
}

}  // namespace kakiro::print
