/*
 * Turns page entries into one PDF, a numbered set of PDFs or a print job. The three report
 * functions settle the target or the printer with the user first and then hand the entries to
 * write_pages. Its result steers the rest: true means the file is complete, false means the user
 * stopped it, and an exception is caught by the report function and shown as an error. While the
 * writer runs on its own thread, progress and the stop request pass between the threads through
 * the atomics of WriteProgress.
 */
#include "pdf_pages/page_export.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

#include "engine/paths.h"
#include "engine/print/print_job.h"
#include "pdf_pages/page_list_writer.h"
#include "shell/dialogs.h"
#include "shell/off_window.h"

namespace kakiro {
namespace {

constexpr int PROGRESS_DELAY = 400;  // ms before the progress box shows
constexpr int PROGRESS_POLL = 30;    // ms between its updates
// Pages are copied, not rendered: little is worth keeping for reuse.
constexpr std::size_t WRITER_STORE = 32 * pdf::MB;

}  // namespace

void PageExport::write_with_report(std::vector<PageEntry> entries, const QString& name_tail,
                                   const QString& done_text) const {
    const QString path = ask_save(stem_of(first_path()) + name_tail);
    if (path.isEmpty()) return;
    // Writing over a document the tab still reads from would lose it.
    if (is_open_source(path)) {
        dialogs().show_warning(nullptr, QStringLiteral("確認"),
                               QStringLiteral("開いているPDFには書き出せません。別の名前を指定してください。"));
        return;
    }
    if (!confirm_replace(path)) return;
    try {
        // False means the user pressed stop, so no message follows.
        if (!write_pages(entries, path)) return;
    } catch (const std::exception& e) {
        dialogs().show_error(nullptr, QStringLiteral("エラー"), QString::fromUtf8(e.what()));
        return;
    }
    // The path is filled in last, so that a %1 within a file name is not taken for a marker.
    dialogs().show_info(nullptr, QStringLiteral("結果"), done_text.arg(entries.size()).arg(path));
}

void PageExport::split_with_report(const std::vector<std::vector<PageEntry>>& groups) const {
    const QString folder = dialogs().pick_folder(nullptr, QStringLiteral("分割したPDFの保存先"), QFileInfo(first_path()).absolutePath());
    if (folder.isEmpty()) return;
    QStringList paths;
    // All names are built before anything is written, so the checks below cover the whole split.
    // Numbers start at 1 and are padded to three digits: the group at i = 0 ends in _001, the one
    // at i = 11 in _012.
    for (size_t i = 0; i < groups.size(); ++i)
        paths << QDir(folder).filePath(QStringLiteral("%1_%2.pdf").arg(stem_of(first_path())).arg(i + 1, 3, 10, QLatin1Char('0')));
    const auto open = std::find_if(paths.begin(), paths.end(), [this](const QString& path) { return is_open_source(path); });
    if (open != paths.end()) {
        dialogs().show_warning(nullptr, QStringLiteral("確認"),
                               QStringLiteral("開いているPDFと同じ名前になるため分割できません: %1").arg(QFileInfo(*open).fileName()));
        return;
    }
    const qsizetype existing = std::count_if(paths.begin(), paths.end(), [](const QString& path) { return QFileInfo::exists(path); });
    if (existing > 0 &&
        !dialogs().ask_yes_no(nullptr, QStringLiteral("確認"), QStringLiteral("%1 件のファイルが既にあります。置き換えますか?").arg(existing)))
        return;
    int written = 0;
    try {
        // `written` rises only after a group is complete, so a stopped or failed one is not
        // counted. The files of earlier groups stay in the folder.
        for (size_t i = 0; i < groups.size(); ++i) {
            if (!write_pages(groups[i], paths[qsizetype(i)])) break;
            ++written;
        }
    } catch (const std::exception& e) {
        dialogs().show_error(nullptr, QStringLiteral("エラー"),
                             QStringLiteral("%1 件を書き出したあと失敗しました。\n%2").arg(written).arg(QString::fromUtf8(e.what())));
        return;
    }
    // Stopped during the third of five groups, `written` is 2 and the message says 2 / 5.
    const QString done = written == int(groups.size()) ? QStringLiteral("%1 個のPDFに分割しました:\n%2").arg(written).arg(folder)
                                                       : QStringLiteral("中止: %1 / %2 個を書き出しました:\n%3")
                                                             .arg(written).arg(groups.size()).arg(folder);
    dialogs().show_info(nullptr, QStringLiteral("結果"), done);
}

void PageExport::print_with_report(const std::vector<PageEntry>& entries) const {
    const std::optional<print::PrintSettings> settings = dialogs().ask_print(nullptr, QStringLiteral("印刷"));
    if (!settings) return;
    // Deletes the folder with the PDF in it when it goes out of scope, so it has to outlive the
    // print call below.
    const QTemporaryDir folder;
    const QString path = folder.filePath(stem_of(first_path()) + QStringLiteral("_印刷.pdf"));
    try {
        if (!folder.isValid() || !write_pages(entries, path)) return;
        // The job carries the name of the opened file, not that of the temporary one.
        const QString title = QFileInfo(first_path()).fileName();
        const print::PrintOutcome outcome = wait_off_window<print::PrintOutcome>(
            [&] { return print::print_pdfs({path}, *settings, title); }, WRITER_STORE);
        show_print_outcome(nullptr, outcome);
    } catch (const std::exception& e) {
        dialogs().show_error(nullptr, QStringLiteral("エラー"), QString::fromUtf8(e.what()));
    }
}

bool PageExport::write_pages(const std::vector<PageEntry>& entries, const QString& out_path) const {
    std::vector<PageToWrite> pages;
    pages.reserve(entries.size());
    // `p.src` must be a position in sources_. Entry and SourceFile are copied into `pages`, so the
    // writer does not read the tab's own lists.
    for (const PageEntry& p : entries) pages.push_back({p, sources_[static_cast<size_t>(p.src)].copy});

    // Declared before the box and the timer, whose handlers refer to it, so that it is destroyed
    // after both.
    WriteProgress progress;
    const int total = static_cast<int>(pages.size());
    QProgressDialog box(QStringLiteral("ページを書き出しています…"), QStringLiteral("中止"), 0, total);
    box.setWindowTitle(QStringLiteral("書き出し"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setMinimumDuration(PROGRESS_DELAY);
    // By default the box resets and hides when its value reaches the maximum. It has to stay,
    // because saving goes on after the last page is copied.
    box.setAutoReset(false);
    box.setAutoClose(false);
    QTimer poll;
    // Runs on the window's thread, since widgets may not be touched from the writer. The counter
    // is read once so that bar and label agree: at 12 of 12 the text changes to saving.
    QObject::connect(&poll, &QTimer::timeout, &box, [&] {
        const int copied = progress.copied;
        box.setValue(copied);
        if (copied == total) box.setLabelText(QStringLiteral("保存しています…"));
    });
    // This only raises the flag; the wait below ends when write_page_list has noticed it and
    // returned.
    QObject::connect(&box, &QProgressDialog::canceled, &box, [&] { progress.stop = true; });
    poll.start(PROGRESS_POLL);
    // The writer uses locals of this function by reference, so this call must not return before
    // the writer is done.
    return wait_off_window<bool>([&] { return write_page_list(pages, out_path, progress); }, WRITER_STORE);
}

// Blank pages have no path and are passed over; with nothing but blank pages the result is empty.
QString PageExport::first_path() const {
    const auto opened = std::find_if(sources_.begin(), sources_.end(), [](const Source& s) { return !s.is_blank(); });
    return opened == sources_.end() ? QString() : opened->path;
}

// The dialog leaves the question about replacing a file to confirm_replace.
QString PageExport::ask_save(const QString& default_name) const {
    return dialogs().save_file(nullptr, QStringLiteral("書き出し先"), {{QStringLiteral("PDF"), QStringLiteral("*.pdf")}},
                               default_name, QFileInfo(first_path()).absolutePath(), QStringLiteral("pdf"),
                               Dialogs::Overwrite::CallerAsks);
}

// Asked here, after the open sources are ruled out, so that nobody is asked
// to replace a file that will be refused anyway.
bool PageExport::confirm_replace(const QString& path) const {
    const QFileInfo target(path);
    // exists() follows a link and is false when its target is gone, so the link itself is tested
    // too.
    if (!target.exists() && !target.isSymLink()) return true;
    return dialogs().ask_yes_no(nullptr, QStringLiteral("確認"),
                                QStringLiteral("%1 は既に存在します。\n置き換えますか?").arg(target.fileName()));
}

// Blank sources are skipped, as they have no file to compare.
bool PageExport::is_open_source(const QString& path) const {
    return std::any_of(sources_.begin(), sources_.end(),
                       [&](const Source& source) { return !source.is_blank() && same_file(source.path, path); });
}

}  // namespace kakiro
