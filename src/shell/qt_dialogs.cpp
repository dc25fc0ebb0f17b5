/*
 * Answers each question with a modal Qt window built for that one call, and turns what the user
 * did into plain values: a bool, an optional, a path or print settings. Boxes with details share
 * one helper, and the file dialogs set their mode and then share run_file_dialog for looks,
 * running and result. Nothing is kept between calls. Each call blocks in a nested event loop until
 * its window closes, so other events of the program can run before it returns.
 */
#include "shell/qt_dialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSize>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

#include "shell/japanese_file_columns.h"
#include "shell/print_settings.h"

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

namespace {

// The pane of 詳細 is as narrow as the box's text by default: a file's
// path and the system's reason did not fit on a line.
constexpr int DETAILS_WIDTH_CHARS = 72;
constexpr int DETAILS_HEIGHT_LINES = 12;

// Builds the box itself, since the static QMessageBox functions used for the plain messages take
// no details text.
void show_with_details(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text,
                       const QString& details) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setDetailedText(details);
    // Comes after setDetailedText, which creates the pane. The pane is an inner widget of Qt's,
    // found by type alone; when none is found, the box still opens, at Qt's own size.
    if (auto* pane = box.findChild<QTextEdit*>()) {
        const QFontMetrics metrics(pane->font());
        pane->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('0')) * DETAILS_WIDTH_CHARS,
                             metrics.lineSpacing() * DETAILS_HEIGHT_LINES);
    }
    box.exec();
}

}  // namespace

void QtDialogs::show_warning_details(QWidget* parent, const QString& title, const QString& text,
                                     const QString& details) {
    show_with_details(QMessageBox::Warning, parent, title, text, details);
}

void QtDialogs::show_info_details(QWidget* parent, const QString& title, const QString& text, const QString& details) {
    show_with_details(QMessageBox::Information, parent, title, text, details);
}

bool QtDialogs::ask_yes_no(QWidget* parent, const QString& title, const QString& text) {
    // Anything but a press of Yes counts as false.
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<bool> QtDialogs::ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text) {
    const QMessageBox::StandardButton pressed = QMessageBox::question(
        parent, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
    // Leaving must be told apart before the answer becomes a bool. No returns an optional that
    // holds false, which is not std::nullopt, so callers have to test has_value() before the
    // value.
    if (pressed == QMessageBox::Cancel || pressed == QMessageBox::NoButton) return std::nullopt;
    return pressed == QMessageBox::Yes;
}

std::unique_ptr<QMessageBox> save_question_box(QWidget* parent, const QString& title, const QString& text) {
    // Starts with no standard buttons, because the three below carry their own labels and are
    // recognised later by role. The box owns them; the caller owns the box and has still to run
    // it.
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    QPushButton* save = box->addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("破棄"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box->setDefaultButton(save);
    // Esc and the close box now count as a press of this button, so save_answer_of needs no case
    // of its own for them.
    box->setEscapeButton(cancel);
    return box;
}

Dialogs::SaveAnswer save_answer_of(const QMessageBox& box) {
    // Goes by the roles given in save_question_box, so a label can change freely but a role
    // cannot. With no button clicked there is no matching role and the answer is Cancel: work is
    // discarded only on an express press.
    switch (box.buttonRole(box.clickedButton())) {
    case QMessageBox::AcceptRole: return Dialogs::SaveAnswer::Save;
    case QMessageBox::DestructiveRole: return Dialogs::SaveAnswer::Discard;
    default: return Dialogs::SaveAnswer::Cancel;
    }
}

Dialogs::SaveAnswer QtDialogs::ask_save_discard(QWidget* parent, const QString& title, const QString& text) {
    const std::unique_ptr<QMessageBox> box = save_question_box(parent, title, text);
    // The return value of exec() is no use with buttons of one's own; the answer is read from the
    // box, which must therefore outlive the call.
    box->exec();
    return save_answer_of(*box);
}

namespace {

constexpr QSize FILE_DIALOG_SIZE(860, 520);
constexpr int SIDEBAR_WIDTH = 170;

// Qt's own dialog (the same everywhere), its columns in Japanese, with room
// for the Japanese labels and places; the chosen paths, none on cancel.
QStringList run_file_dialog(QFileDialog& dialog) {
    // The proxy model and the child widgets looked up below work only with Qt's widget dialog, not
    // with the system's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The dialog owns the proxy and frees it at its own end.
    dialog.setProxyModel(new JapaneseFileColumns(&dialog));
    // Takes the larger value in each direction: a dialog of 700 x 600 becomes 860 x 600, never
    // smaller than it was.
    dialog.resize(dialog.size().expandedTo(FILE_DIALOG_SIZE));
    // Found by Qt's inner object name, as is the tree view below; if a name does not match, that
    // adjustment is skipped and the dialog still works. The places get 170 px and the file list
    // the other 690.
    if (auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter")))
        splitter->setSizes({SIDEBAR_WIDTH, FILE_DIALOG_SIZE.width() - SIDEBAR_WIDTH});
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        // Wide enough for the longest text of each column, measured, not guessed.
        const QFontMetrics metrics = details->fontMetrics();
        const int pad = 2 * metrics.averageCharWidth();
        QHeaderView* header = details->header();
        // Sections 1 to 3 are size, type and date; section 0, the name, is not sized here. The
        // samples have to match the form of text JapaneseFileColumns shows, so change them
        // together.
        header->resizeSection(1, metrics.horizontalAdvance(QStringLiteral("1023.9 MB")) + pad);
        header->resizeSection(2, metrics.horizontalAdvance(QStringLiteral("PDF ドキュメント")) + pad);
        header->resizeSection(3, metrics.horizontalAdvance(QStringLiteral("2026/12/31 23:59")) + pad);
    }
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

}  // namespace

QString QtDialogs::open_file(QWidget* parent, const QString& title, const QList<FileFilter>& filters,
                             const QString& start_dir) {
    QFileDialog dialog(parent, title, start_dir, filter_text(filters));
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList chosen = run_file_dialog(dialog);
    // ExistingFile allows one choice at most, so the first path is the whole answer.
    return chosen.isEmpty() ? QString() : chosen.front();
}

QStringList QtDialogs::open_files(QWidget* parent, const QString& title, const QList<FileFilter>& filters,
                                  const QString& start_dir) {
    QFileDialog dialog(parent, title, start_dir, filter_text(filters));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    return run_file_dialog(dialog);
}

QString QtDialogs::save_file(QWidget* parent, const QString& title, const QList<FileFilter>& filters,
                             const QString& proposed_name, const QString& start_dir, const QString& default_suffix,
                             Overwrite overwrite) {
    QFileDialog dialog(parent, title, start_dir, filter_text(filters));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The option is a negative: CallerAsks turns it on and silences Qt's question, DialogAsks
    // turns it off.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, overwrite == Overwrite::CallerAsks);
    // With "pdf", a typed "report" comes back as "report.pdf". A caller that asks about
    // overwriting must check this returned path, not the name it proposed.
    dialog.setDefaultSuffix(default_suffix);
    dialog.selectFile(proposed_name);
    const QStringList chosen = run_file_dialog(dialog);
    return chosen.isEmpty() ? QString() : chosen.front();
}

QString QtDialogs::pick_folder(QWidget* parent, const QString& title, const QString& start_dir) {
    QFileDialog dialog(parent, title, start_dir);
    dialog.setFileMode(QFileDialog::Directory);
    // Has an effect only in Directory mode, set just above.
    dialog.setOption(QFileDialog::ShowDirsOnly);
    const QStringList chosen = run_file_dialog(dialog);
    return chosen.isEmpty() ? QString() : chosen.front();
}

std::optional<QString> QtDialogs::ask_text(QWidget* parent, const QString& title, const QString& label,
                                           const QString& initial) {
    bool ok = false;
    // `ok` is what tells a cancel from an empty input: OK on an empty line returns an empty text,
    // not std::nullopt.
    const QString text = QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, &ok);
    if (!ok) return std::nullopt;
    return text;
}

// Put together by hand because QInputDialog has no check box. The widgets are children of the
// local dialog and go with it, so text and tick are copied out before the return.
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
    // Without these two connections the buttons would not close the dialog.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    input->setFocus();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return CheckedText{input->text(), check->isChecked()};
}

std::optional<print::PrintSettings> QtDialogs::ask_print(QWidget* parent, const QString& title) {
    // Declared before the dialog, which holds a pointer to it and so must be destroyed first. The
    // dialog writes the choices into this printer; nothing is printed here.
    QPrinter printer;
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    // setOptions replaces the whole set, so an option not named here, such as printing a
    // selection, is off.
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return print_settings_of(printer);
}

}  // namespace kakiro
