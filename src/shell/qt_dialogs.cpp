#include "shell/qt_dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace kakiro {

void QtDialogs::show_info(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::information(parent, title, text);
}

void QtDialogs::show_warning(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::warning(parent, title, text);
}

void QtDialogs::show_error(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::critical(parent, title, text);
}

bool QtDialogs::ask_yes_no(QWidget* parent, const QString& title, const QString& text) {
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString QtDialogs::open_file(QWidget* parent, const QString& title, const QList<FileFilter>& filters,
                             const QString& start_dir) {
    return QFileDialog::getOpenFileName(parent, title, start_dir, filter_text(filters));
}

QStringList QtDialogs::open_files(QWidget* parent, const QString& title, const QList<FileFilter>& filters,
                                  const QString& start_dir) {
    return QFileDialog::getOpenFileNames(parent, title, start_dir, filter_text(filters));
}

QString QtDialogs::save_file(QWidget* parent, const QString& title, const QList<FileFilter>& filters,
                             const QString& proposed_name, const QString& start_dir, const QString& default_suffix,
                             Overwrite overwrite) {
    QFileDialog dialog(parent, title, start_dir, filter_text(filters));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, overwrite == Overwrite::CallerAsks);
    dialog.setDefaultSuffix(default_suffix);
    dialog.selectFile(proposed_name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

QString QtDialogs::pick_folder(QWidget* parent, const QString& title, const QString& start_dir) {
    return QFileDialog::getExistingDirectory(parent, title, start_dir);
}

std::optional<QString> QtDialogs::ask_text(QWidget* parent, const QString& title, const QString& label,
                                           const QString& initial) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, &ok);
    if (!ok) return std::nullopt;
    return text;
}

}  // namespace kakiro
