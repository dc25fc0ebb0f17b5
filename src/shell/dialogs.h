#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "engine/print/print_job.h"

class QWidget;

namespace kakiro {

// One entry of a file dialog's type list, e.g. {"PDF", "*.pdf"}.
struct FileFilter {
    QString label;
    QString patterns;
};

// Every message box, file dialog and one-line input of the program goes
// through this interface, so tests can answer them.
// File dialogs return an empty text (or list) when cancelled.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual void show_info(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void show_warning(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void show_error(QWidget* parent, const QString& title, const QString& text) = 0;
    // A warning whose `details` (text for those who want it, such as a
    // library's own English message) open under "詳細".
    virtual void show_warning_details(QWidget* parent, const QString& title, const QString& text,
                                      const QString& details) = 0;
    // The same as information (a long list of what the user chose to leave).
    virtual void show_info_details(QWidget* parent, const QString& title, const QString& text,
                                   const QString& details) = 0;
    virtual bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) = 0;
    // はい, いいえ (the default) or キャンセル (also Esc): true, false or
    // std::nullopt.
    virtual std::optional<bool> ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text) = 0;
    // Work that is not saved: 保存 (the default), 破棄 or キャンセル (also Esc
    // and the close box).
    enum class SaveAnswer { Save, Discard, Cancel };
    virtual SaveAnswer ask_save_discard(QWidget* parent, const QString& title, const QString& text) = 0;

    virtual QString open_file(QWidget* parent, const QString& title, const QList<FileFilter>& filters,
                              const QString& start_dir) = 0;
    virtual QStringList open_files(QWidget* parent, const QString& title, const QList<FileFilter>& filters,
                                   const QString& start_dir) = 0;
    // `default_suffix` (without its dot) is added to a typed name that has none.
    // With Overwrite::CallerAsks the dialog does not ask about an existing
    // file: the caller checks the name first and asks itself.
    enum class Overwrite { DialogAsks, CallerAsks };
    virtual QString save_file(QWidget* parent, const QString& title, const QList<FileFilter>& filters,
                              const QString& proposed_name, const QString& start_dir, const QString& default_suffix,
                              Overwrite overwrite = Overwrite::DialogAsks) = 0;
    virtual QString pick_folder(QWidget* parent, const QString& title, const QString& start_dir) = 0;

    // A one-line text input; std::nullopt when cancelled.
    virtual std::optional<QString> ask_text(QWidget* parent, const QString& title, const QString& label,
                                            const QString& initial) = 0;
    // The same with a check box of label `option` under the input, off at
    // first: the text, and whether the box was ticked.
    struct CheckedText {
        QString text;
        bool checked = false;
    };
    virtual std::optional<CheckedText> ask_text_checked(QWidget* parent, const QString& title, const QString& label,
                                                        const QString& option) = 0;

    // The print dialog: the printer, copies, 部単位, 両面, the page range
    // and pages per sheet; std::nullopt when cancelled.
    virtual std::optional<print::PrintSettings> ask_print(QWidget* parent, const QString& title) = 0;
};

// The dialogs in use: the program installs the Qt ones at start-up, tests
// their scripted fake. Throws std::logic_error when none are installed.
Dialogs& dialogs();

// Replaces the dialogs in use and returns the previous set (null if none).
std::unique_ptr<Dialogs> install_dialogs(std::unique_ptr<Dialogs> replacement);

// A warning in Japanese only: the English detail MuPDF or the system ended
// `text` with (in parentheses) opens under 詳細.
void warn_with_details(QWidget* parent, const QString& title, const QString& text);

// Where a print went (information), or why it did not (a warning).
void show_print_outcome(QWidget* parent, const print::PrintOutcome& outcome);

// "PDF (*.pdf);;JSON (*.json)", the form Qt's file dialogs take.
QString filter_text(const QList<FileFilter>& filters);

}  // namespace kakiro
