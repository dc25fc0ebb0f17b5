#include "shell/qt_dialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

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

void QtDialogs::show_warning_details(QWidget* parent, const QString& title, const QString& text,
                                     const QString& details) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.setDetailedText(details);
    box.exec();
}

bool QtDialogs::ask_yes_no(QWidget* parent, const QString& title, const QString& text) {
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<bool> QtDialogs::ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text) {
    const QMessageBox::StandardButton pressed = QMessageBox::question(
        parent, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
    if (pressed == QMessageBox::Cancel || pressed == QMessageBox::NoButton) return std::nullopt;
    return pressed == QMessageBox::Yes;
}

std::unique_ptr<QMessageBox> save_question_box(QWidget* parent, const QString& title, const QString& text) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    QPushButton* save = box->addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("破棄"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box->setDefaultButton(save);
    box->setEscapeButton(cancel);
    return box;
}

Dialogs::SaveAnswer save_answer_of(const QMessageBox& box) {
    switch (box.buttonRole(box.clickedButton())) {
    case QMessageBox::AcceptRole: return Dialogs::SaveAnswer::Save;
    case QMessageBox::DestructiveRole: return Dialogs::SaveAnswer::Discard;
    default: return Dialogs::SaveAnswer::Cancel;
    }
}

Dialogs::SaveAnswer QtDialogs::ask_save_discard(QWidget* parent, const QString& title, const QString& text) {
    const std::unique_ptr<QMessageBox> box = save_question_box(parent, title, text);
    box->exec();
    return save_answer_of(*box);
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

std::optional<Dialogs::CheckedText> QtDialogs::ask_text_checked(QWidget* parent, const QString& title,
                                                                const QString& label, const QString& option) {
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* column = new QVBoxLayout(&dialog);
    auto* input = new QLineEdit(&dialog);
    auto* check = new QCheckBox(option, &dialog);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    column->addWidget(new QLabel(label, &dialog));
    column->addWidget(input);
    column->addWidget(check);
    column->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    input->setFocus();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return CheckedText{input->text(), check->isChecked()};
}

}  // namespace kakiro
