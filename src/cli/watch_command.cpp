/*
 * Polls a folder until a signal sets stop_asked and takes each PDF along one path: hash it, look
 * it up in the journal, fill it, then move it to the done or the error folder. The journal entry
 * is written as Filling before the fill and as Done before the move. A file met again after an
 * interruption is therefore either filled with the output and number it already had, or just
 * moved. Files are handled one at a time, and status_ keeps the worst result for the exit.
 */
#include "cli/watch_command.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <ctime>

#include "cli/fill_command.h"
#include "cli/print_outputs.h"
#include "cli/terminal_text.h"
#include "engine/atomic_file.h"
#include "engine/batch/batch_run.h"
#include "engine/batch/sequence_numbering.h"
#include "engine/paths.h"
#include "engine/stores/sequence_store.h"
#include "engine/watch/arrivals.h"
#include "engine/watch/watch_journal.h"

namespace kakiro::cli {
namespace {

using watch::JournalEntry;

constexpr int POLL_MS = 200;
// A file closed by its writer and unchanged this long is complete; one
// whose close the system does not tell (NFS), after far longer.
constexpr qint64 SETTLE_MS = 1000;
constexpr qint64 UNSEEN_CLOSE_MS = 10000;

// A signal handler may portably write little more than this type; volatile makes the loop read it
// afresh on each check.
volatile std::sig_atomic_t stop_asked = 0;

void ask_stop(int) {
    stop_asked = 1;
}

// SIGTERM and Ctrl+C end the watch after the file being filled; a sleep
// they interrupt ends at once.
void catch_stop_signals() {
    // The empty braces zero sa_flags, so the handler stays installed: a second Ctrl+C sets the
    // flag again instead of killing the process in mid-file.
    struct sigaction action {};
    action.sa_handler = ask_stop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void pause_ms(int ms) {
    // The seconds part is fixed at 0, so ms must stay below 1000: nanosleep refuses 1,000,000,000
    // nanoseconds or more. POLL_MS gives 200,000,000.
    const timespec wait{0, long(ms) * 1000000L};
    nanosleep(&wait, nullptr);
}

// `name` in `folder`, or with _2, _3... before its extension where that is taken.
QString free_path(const QString& folder, const QString& name, const std::function<bool(const QString&)>& taken) {
    // Only the last dot separates the extension: when "a.b.pdf" is taken, the next names tried are
    // "a.b_2.pdf" and "a.b_3.pdf".
    const QString stem = QFileInfo(name).completeBaseName();
    const QString extension = QFileInfo(name).suffix();
    QString path = QDir(folder).filePath(name);
    for (int n = 2; taken(path); ++n) path = QDir(folder).filePath(QStringLiteral("%1_%2.%3").arg(stem).arg(n).arg(extension));
    return path;
}

// One run of the watch. It keeps references to the options, the templates and both streams, so
// these must outlive it.
class Watch {
public:
    Watch(const FillOptions& options, const batch::FolderTemplates& loaded, QTextStream& out, QTextStream& err)
        : options_(options), loaded_(loaded), out_(out), err_(err), in_(options.watch),
          done_(options.done_dir.isEmpty() ? QDir(in_).filePath(QStringLiteral("済")) : options.done_dir),
          failed_(QDir(in_).filePath(QStringLiteral("エラー"))), journal_(prepared(options.out_dir)) {}

    int run() {
        for (const QString& folder : {done_, failed_}) {
            // Thrown as a JournalError so that the one catch in watch_folder turns it into
            // EXIT_USAGE, as for a journal that cannot be used.
            if (!QDir().mkpath(folder)) throw watch::JournalError(QStringLiteral("フォルダを作れません: %1").arg(folder).toStdString());
        }
        catch_stop_signals();
        err_ << terminal_text(QStringLiteral("受付フォルダを見ています: %1（止めるには Ctrl+C）").arg(in_)) << '\n';
        err_.flush();
        watch::Arrivals arrivals(in_, SETTLE_MS, UNSEEN_CLOSE_MS);
        QElapsedTimer clock;
        clock.start();
        while (!stop_asked) {
            for (const QString& name : arrivals.poll(clock.elapsed())) {
                // Checked between files too, so a stop takes effect after the current file and not
                // after the whole batch. The rest stay in the folder.
                if (stop_asked) break;
                take(name);
            }
            if (!stop_asked) pause_ms(POLL_MS);
        }
        err_ << terminal_text(QStringLiteral("受付フォルダの監視を止めました")) << '\n';
        return status_;
    }

private:
    // Called from the constructor's initialiser list, so that the output folder exists before the
    // journal is opened on it.
    static QString prepared(const QString& folder) {
        if (!QDir().mkpath(folder)) throw watch::JournalError(QStringLiteral("出力先のフォルダを作れません: %1").arg(folder).toStdString());
        return folder;
    }

    void say(const QString& line) {
        out_ << terminal_text(line) << '\n';
        out_.flush();
    }

    void take(const QString& name) {
        const QString path = QDir(in_).filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return;  // taken away meanwhile
        const QByteArray bytes = file.readAll();
        file.close();
        const QString hash = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        // The lookup takes size and content hash as well as the name, as a sender may reuse a file
        // name for a different document.
        const JournalEntry* known = journal_.find(name, bytes.size(), hash);
        // The output was written earlier, but the input is here again, perhaps because the run
        // ended before the move. Only the move is done, so no second output is made and no further
        // number used.
        if (known && known->state == JournalEntry::State::Done) {
            move(path, done_);
            say(QStringLiteral("%1: 記入済みのため移しました（%2）").arg(name, known->output));
            return;
        }
        err_ << terminal_text(QStringLiteral("記入: %1").arg(name)) << '\n';
        err_.flush();
        fill(name, path, JournalEntry{name, bytes.size(), hash, JournalEntry::State::Filling, {}, {}, {}, {}}, known);
    }

    void fill(const QString& name, const QString& path, JournalEntry entry, const JournalEntry* begun) {
        const batch::Assignment assigned = batch::assign_template(path, loaded_.templates);
        if (!assigned.choice) return fail(path, entry, assigned.problem);
        const Json& tpl = *assigned.choice->tpl;
        // Only an entry left at Filling is resumed; one that had failed starts over with a new
        // output name and number. begun comes from the journal, so read it only before record()
        // below changes that.
        const bool resumed = begun && begun->state == JournalEntry::State::Filling;
        entry.template_name = batch::display_name(tpl);
        // A resumed file keeps its recorded output path. free_output could find that path taken by
        // the interrupted attempt and choose a _2 name beside it.
        entry.output = resumed ? begun->output : free_output(name);
        const bool from_store = batch::continues_numbering(tpl) && !options_.start;
        try {
            // A resumed file keeps its number, so an interruption does not use up another.
            // Otherwise the number comes from the shared store when the template continues its
            // numbering and no --start is given, and from this journal's own count if not.
            // Templates that do not number files leave place unset.
            if (batch::numbers_files(tpl))
                entry.place = resumed && begun->place ? *begun->place
                              : from_store            ? reserve_sequence(entry.template_name)
                                                      : journal_.next_place(entry.template_name);
            // Recorded before the fill starts: if the run dies from here on, the entry already
            // holds the output path and number to resume with.
            journal_.record(entry);
        } catch (const std::runtime_error& e) {
            return fail(path, entry, batch::file_line(name, QString::fromUtf8(e.what())));
        }
        batch::RunOptions run = run_options(options_, loaded_);
        run.jobs = 1;
        const SequencePlace place{entry.place.value_or(0), options_.start};
        // The place is captured by value and the argument ignored, as this run has just one item
        // and one template.
        run.sequence_place = [place](int) { return place; };
        const batch::BatchResult result = batch::run_items({{path, entry.output, path}}, {tpl}, given_answers(options_), {}, run);
        if (result.done == 0) {
            // Nothing was written, so a number reserved from the store goes back to it. The reset
            // below keeps the failed entry from claiming that number.
            if (from_store && entry.place) give_back(entry.template_name, *entry.place);
            entry.place.reset();
            return fail(path, entry, (result.problems + result.warnings).join(QLatin1Char('\n')));
        }
        entry.state = JournalEntry::State::Done;
        // Done must be recorded before the move. If the run ends between the two, take() finds the
        // entry and only moves the file.
        journal_.record(entry);
        move(path, done_);
        if (!result.warnings.isEmpty()) status_ = EXIT_PROBLEMS;
        say(QStringLiteral("%1 -> %2").arg(name, entry.output));
        for (const QString& warning : result.warnings) say(QStringLiteral("  警告: %1").arg(warning));
        // Each file is its own print job. max keeps an earlier problem, since EXIT_PROBLEMS is
        // greater than EXIT_ALL_FILLED.
        status_ = std::max(status_, print_outputs(options_, {entry.output}, name, err_));
    }

    // A path the journal reports as taken is passed over even when no file exists there.
    QString free_output(const QString& name) const {
        const QString wanted = QFileInfo(out_path(name, options_.suffix)).fileName();
        return free_path(options_.out_dir, wanted,
                         [&](const QString& path) { return QFileInfo::exists(path) || journal_.output_taken(path); });
    }

    static void give_back(const QString& key, long long place) {
        try {
            release_sequence(key, place);
        } catch (const SequenceStoreError&) {
            // The place stays taken: a number is skipped rather than written twice.
        }
    }

    void fail(const QString& path, JournalEntry entry, const QString& reason) {
        status_ = EXIT_PROBLEMS;
        entry.state = JournalEntry::State::Failed;
        entry.reason = reason;
        // A journal that cannot be written is only reported here, so that the input still goes to
        // the error folder with its reason beside it.
        try {
            journal_.record(entry);
        } catch (const watch::JournalError& e) {
            err_ << terminal_text(QString::fromUtf8(e.what())) << '\n';
        }
        const QString moved = move(path, failed_);
        // Named after the moved file, so that each failed input has its own reason: "a_2.pdf" gets
        // "a_2.pdf.txt".
        write_file_atomically(moved + QStringLiteral(".txt"), (reason + QLatin1Char('\n')).toUtf8());
        say(QStringLiteral("エラー: %1").arg(reason));
    }

    // Moves an input out of the watched folder; its new path.
    QString move(const QString& path, const QString& folder) const {
        const QString target =
            free_path(folder, QFileInfo(path).fileName(), [](const QString& taken) { return QFileInfo::exists(taken); });
        // QFile::rename does not overwrite, so a file that appears at the target after the check
        // above is kept and the failure reported.
        if (!QFile::rename(path, target))
            err_ << terminal_text(QStringLiteral("移せません: %1 -> %2").arg(path, target)) << '\n';
        return target;
    }

    const FillOptions& options_;
    const batch::FolderTemplates& loaded_;
    QTextStream& out_;
    QTextStream& err_;
    // in_ must stay declared above done_ and failed_: members are initialised in declaration
    // order, and their paths are built from it.
    const QString in_;
    const QString done_;
    const QString failed_;
    watch::WatchJournal journal_;
    int status_ = EXIT_ALL_FILLED;
};

}  // namespace

int watch_folder(const FillOptions& options, const batch::FolderTemplates& loaded, QTextStream& out, QTextStream& err) {
    // Checked before Watch exists, because its mkpath calls could otherwise create a mistyped
    // folder and then watch it, empty.
    if (!QFileInfo(options.watch).isDir()) {
        err << "kakiro-fill: " << terminal_text(QStringLiteral("受付フォルダがありません: %1").arg(options.watch)) << '\n';
        return EXIT_USAGE;
    }
    // Covers the constructor as well as run(), since preparing the output folder can already
    // throw.
    try {
        Watch watch(options, loaded, out, err);
        return watch.run();
    } catch (const watch::JournalError& e) {
        err << "kakiro-fill: " << terminal_text(QString::fromUtf8(e.what())) << '\n';
        return EXIT_USAGE;
    }
}

}  // namespace kakiro::cli
