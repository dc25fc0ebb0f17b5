/*
 * Declares the Dialogs implementation that opens real Qt windows, with two free functions for the
 * unsaved-work question. The class implements the whole interface and has no fields, so one object
 * can serve every call and the parent widget comes with each. ask_save_discard joins the two
 * functions: one builds the box, it is run, and the other reads the answer. Kept apart, they let
 * the box be examined without a modal loop.
 */
#pragma once

#include <memory>

#include "shell/dialogs.h"

class QMessageBox;

namespace kakiro {

// The real dialogs: QMessageBox, QFileDialog and QInputDialog.
class QtDialogs : public Dialogs {
public:
    void show_info(QWidget* parent, const QString& title, const QString& text) override;
    void show_warning(QWidget* parent, const QString& title, const QString& text) override;
    void show_error(QWidget* parent, const QString& title, const QString& text) override;
    void show_info_details(QWidget* parent, const QString& title, const QString& text,
                           const QString& details) override;
    void show_warning_details(QWidget* parent, const QString& title, const QString& text,
                              const QString& details) override;
    bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) override;
    std::optional<bool> ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text) override;
    SaveAnswer ask_save_discard(QWidget* parent, const QString& title, const QString& text) override;

    QString open_file(QWidget* parent, const QString& title, const QList<FileFilter>& filters,
                      const QString& start_dir) override;
    QStringList open_files(QWidget* parent, const QString& title, const QList<FileFilter>& filters,
                           const QString& start_dir) override;
    // No default for `overwrite` here: default arguments follow the static type, so a call through
    // Dialogs may leave it out, while one through QtDialogs must give it.
    QString save_file(QWidget* parent, const QString& title, const QList<FileFilter>& filters,
                      const QString& proposed_name, const QString& start_dir, const QString& default_suffix, Overwrite overwrite) override;
    QString pick_folder(QWidget* parent, const QString& title, const QString& start_dir) override;

    std::optional<QString> ask_text(QWidget* parent, const QString& title, const QString& label,
                                    const QString& initial) override;
    std::optional<CheckedText> ask_text_checked(QWidget* parent, const QString& title, const QString& label,
                                                const QString& option) override;
    std::optional<print::PrintSettings> ask_print(QWidget* parent, const QString& title) override;
};

// The unsaved-work question as ask_save_discard shows it, and what the
// button the user pressed means.
std::unique_ptr<QMessageBox> save_question_box(QWidget* parent, const QString& title, const QString& text);
// Meant for a box made by save_question_box, after it has closed; before a button is pressed it
// gives Cancel.
Dialogs::SaveAnswer save_answer_of(const QMessageBox& box);

}  // namespace kakiro
