#pragma once

#include <QList>
#include <QQueue>
#include <QVariant>

#include <functional>

#include "shell/dialogs.h"

namespace kakiro::testing {

// One dialog the code under test opened.
struct DialogCall {
    QString kind;   // "info", "warning", "error", "yes_no", "yes_no_cancel", "save_discard", "open_file", "open_files",
                    // "save_file", "pick_folder", "ask_text", "ask_text_checked", "print"
    QString title;
    QString text;   // message, input label, or file filter text
    QString extra;  // proposed name, starting folder or initial text, where there is one
    QString detail; // save dialogs: starting folder and default suffix, "folder|suffix"; a warning's details
};

// Records every dialog and answers from a queue. An empty queue, or an
// invalid QVariant queued, answers as the user's cancel would.
class ScriptedDialogs : public Dialogs {
public:
    void answer(const QVariant& value) { answers_.enqueue(value); }
    void cancel_next() { answers_.enqueue(QVariant()); }
    const QList<DialogCall>& calls() const { return calls_; }
    int pending_answers() const { return static_cast<int>(answers_.size()); }
    // Called as each dialog opens, before it is answered: what the window
    // shows behind a question can be looked at then.
    std::function<void()> on_open;

    void show_info(QWidget*, const QString& title, const QString& text) override;
    void show_warning(QWidget*, const QString& title, const QString& text) override;
    void show_error(QWidget*, const QString& title, const QString& text) override;
    // Recorded as a "warning" or an "info" whose `detail` holds the details.
    void show_warning_details(QWidget*, const QString& title, const QString& text, const QString& details) override;
    void show_info_details(QWidget*, const QString& title, const QString& text, const QString& details) override;
    bool ask_yes_no(QWidget*, const QString& title, const QString& text) override;
    std::optional<bool> ask_yes_no_cancel(QWidget*, const QString& title, const QString& text) override;
    SaveAnswer ask_save_discard(QWidget*, const QString& title, const QString& text) override;

    QString open_file(QWidget*, const QString& title, const QList<FileFilter>& filters,
                      const QString& start_dir) override;
    QStringList open_files(QWidget*, const QString& title, const QList<FileFilter>& filters,
                           const QString& start_dir) override;
    QString save_file(QWidget*, const QString& title, const QList<FileFilter>& filters,
                      const QString& proposed_name, const QString& start_dir, const QString& default_suffix,
                      Overwrite overwrite) override;
    QString pick_folder(QWidget*, const QString& title, const QString& start_dir) override;

    std::optional<QString> ask_text(QWidget*, const QString& title, const QString& label,
                                    const QString& initial) override;
    // Answered by a text (box left off) or {text, "checked"}.
    std::optional<CheckedText> ask_text_checked(QWidget*, const QString& title, const QString& label,
                                                const QString& option) override;
    // Answered by {printer, copies, "long" | "short" | "one"}, the last two optional.
    std::optional<print::PrintSettings> ask_print(QWidget*, const QString& title) override;

private:
    QVariant record(const QString& kind, const QString& title, const QString& text, const QString& extra = {});

    QList<DialogCall> calls_;
    QQueue<QVariant> answers_;
};

// Installs a ScriptedDialogs for the life of this object.
class ScopedDialogs {
public:
    ScopedDialogs();
    ~ScopedDialogs();
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

    ScriptedDialogs* operator->() const { return fake_; }
    ScriptedDialogs& operator*() const { return *fake_; }

private:
    ScriptedDialogs* fake_;
    std::unique_ptr<Dialogs> previous_;
};

}  // namespace kakiro::testing
