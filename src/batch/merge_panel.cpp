/*
 * Lets the user join a form PDF with the rows of a data file and hands the choices out as merge
 * settings. Data enters through open_data, which fills the row model; the model's signals then
 * refresh the row count and the sample file names. The form, template and suffix arrive separately
 * through set_form, show_mapping and set_suffix, and each of these redraws the names too. The
 * mapping text is redrawn only by show_mapping: picking a form, sheet or encoding fires `changed`,
 * which leaves that call to the owner.
 */
#include "batch/merge_panel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "batch/data_rows_model.h"
#include "engine/merge/xlsx_sheet.h"
#include "engine/paths.h"
#include "engine/records/template_file.h"
#include "shell/colours.h"
#include "shell/column_layout.h"
#include "shell/dialogs.h"

namespace kakiro {
namespace {

// These are positions in encoding_box, so they must match the order in which build_layout adds its
// items.
constexpr int UTF8_ITEM = 0;
constexpr int CP932_ITEM = 1;

// A form's fields under a list's columns: each filled one, and the first
// of those left as they are (a form may have hundreds).
QStringList field_lines(const merge::ColumnMapping& mapping, const QStringList& columns) {
    // With 13 unfilled fields, ten get a line of their own and the last line counts the other 3.
    constexpr int SHOWN_UNFILLED = 10;
    QStringList lines;
    QStringList unfilled;
    for (const merge::ColumnMapping::Input& field : mapping.fields) {
        // The column is an optional index into `columns`, so the caller must pass the same list
        // that the mapping was made from.
        if (field.column)
            lines << QStringLiteral("✓ 入力欄 %1 ← 列「%2」").arg(field.label, columns[*field.column]);
        else
            unfilled << field.label;
    }
    for (const QString& name : unfilled.mid(0, SHOWN_UNFILLED)) lines << QStringLiteral("✗ 入力欄 %1（列なし: そのまま）").arg(name);
    if (unfilled.size() > SHOWN_UNFILLED)
        lines << QStringLiteral("ほか列のない入力欄 %1 個（そのまま）").arg(unfilled.size() - SHOWN_UNFILLED);
    return lines;
}

}  // namespace

// The order matters: build_actions binds buttons that build_layout creates, and count_rows writes
// to its labels. With no data yet, count_rows just leaves the count and the names empty.
MergePanel::MergePanel(QWidget* parent) : QWidget(parent) {
    build_layout();
    build_actions();
    count_rows();
}

void MergePanel::build_actions() {
    commands_.add({
        {"pick_form", QStringLiteral("様式を選択"), {}, {btn_pick_form}, [this] { pick_form(); }},
        {"close", QStringLiteral("解除"), {}, {btn_close}, [this] {
             // The panel drops nothing itself; the loaded rows and the form stay until the owner
             // acts on the callback.
             if (closed) closed();
         }},
        {"pick_folder", QStringLiteral("保存先を選択"), {}, {btn_folder}, [this] { pick_folder(); }},
        {"pick_combined", QStringLiteral("1 つのPDFの保存先を選択"), {}, {btn_combined}, [this] { pick_combined(); }},
    });
}

QAction* MergePanel::command(const QString& name) const {
    return commands_.action(name);
}

void MergePanel::build_layout() {
    QVBoxLayout* column = tight_column(this);

    QHBoxLayout* form_row = padded_row(column, 0, 2);
    btn_pick_form = new QPushButton(QStringLiteral("様式を選択"), this);
    form_label = new QLabel(QStringLiteral("様式PDF:（未選択）"), this);
    form_row->addWidget(form_label, 1);
    form_row->addWidget(btn_pick_form);

    QHBoxLayout* data_row = padded_row(column, 0, 2);
    data_label = new QLabel(this);
    encoding_box = new QComboBox(this);
    encoding_box->addItem(merge::encoding_name(merge::Encoding::Utf8));
    encoding_box->addItem(merge::encoding_name(merge::Encoding::Cp932));
    btn_close = new QPushButton(QStringLiteral("解除"), this);
    sheet_box = new QComboBox(this);
    sheet_label_ = new QLabel(QStringLiteral("シート:"), this);
    data_row->addWidget(data_label, 1);
    data_row->addWidget(sheet_label_);
    data_row->addWidget(sheet_box);
    data_row->addWidget(new QLabel(QStringLiteral("文字コード:"), this));
    data_row->addWidget(encoding_box);
    data_row->addSpacing(8);
    data_row->addWidget(btn_close);

    mapping_label = new QLabel(this);
    mapping_label->setWordWrap(true);
    mapping_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(mapping_label);

    rows = new DataRowsModel(this);
    rows_view = new QTableView(this);
    rows_view->setModel(rows);
    rows_view->verticalHeader()->setVisible(false);
    rows_view->verticalHeader()->setDefaultSectionSize(rows_view->fontMetrics().height() + 6);
    rows_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    column->addWidget(rows_view, 1);

    count_label = new QLabel(this);
    column->addWidget(count_label);

    // A button group is exclusive by default, so one mode is always on. settings() therefore reads
    // per_row alone and takes its being off as the combined mode.
    auto* modes = new QButtonGroup(this);
    QHBoxLayout* per_row_line = padded_row(column, 0, 2);
    per_row = new QRadioButton(QStringLiteral("1 行ずつ別のPDF"), this);
    per_row->setChecked(true);
    name_entry = new QLineEdit(merge::DEFAULT_NAME_PATTERN, this);
    name_entry->setToolTip(QStringLiteral("{列名}、{連番}、{連番:3}（3 桁）、{元の名前} が使えます。末尾文字と .pdf が続きます"));
    folder_entry = new QLineEdit(this);
    folder_entry->setPlaceholderText(QStringLiteral("（様式と同じフォルダ）"));
    btn_folder = new QPushButton(QStringLiteral("参照"), this);
    per_row_line->addWidget(per_row);
    per_row_line->addWidget(new QLabel(QStringLiteral("ファイル名:"), this));
    per_row_line->addWidget(name_entry, 1);
    per_row_line->addWidget(new QLabel(QStringLiteral("保存先:"), this));
    per_row_line->addWidget(folder_entry, 1);
    per_row_line->addWidget(btn_folder);
    names_label = new QLabel(this);
    names_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    padded_row(column, 24, 0)->addWidget(names_label, 1);

    QHBoxLayout* combined_line = padded_row(column, 0, 2);
    combined = new QRadioButton(QStringLiteral("すべての行を 1 つのPDFに（印刷用、行ごとにしおり）"), this);
    combined_entry = new QLineEdit(this);
    btn_combined = new QPushButton(QStringLiteral("参照"), this);
    combined_line->addWidget(combined);
    combined_line->addWidget(combined_entry, 1);
    combined_line->addWidget(btn_combined);
    modes->addButton(per_row);
    modes->addButton(combined);
    flatten_box = new QCheckBox(QStringLiteral("平坦化（入力欄の内容をページに描き込み、編集できないようにする。1 つのPDFでは常に）"), this);
    flatten_box->setVisible(false);
    column->addWidget(flatten_box);

    // `activated` fires on the user's choice only. open_data sets both boxes from code, and with
    // currentIndexChanged it would call itself again through these slots.
    connect(encoding_box, &QComboBox::activated, this, [this](int index) { choose_encoding(index); });
    connect(sheet_box, &QComboBox::activated, this, [this] { choose_sheet(); });
    for (QWidget* part : {static_cast<QWidget*>(sheet_label_), static_cast<QWidget*>(sheet_box)}) part->setVisible(false);
    // Neither open_data nor toggled_row recounts; both rely on the model's signals to bring the
    // count and the sample names up to date.
    connect(rows, &QAbstractItemModel::dataChanged, this, [this] { count_rows(); });
    connect(rows, &QAbstractItemModel::modelReset, this, [this] { count_rows(); });
    connect(name_entry, &QLineEdit::textChanged, this, [this] { show_names(); });
    connect(rows_view, &QTableView::clicked, this, [this](const QModelIndex& index) { toggled_row(index); });
}

// Reads everything into locals before touching the panel, so a file that fails with a DataError
// leaves the former rows, sheet list and labels in place and returns false. `changed` is not fired
// here; that is up to the caller.
bool MergePanel::open_data(const QString& path, std::optional<merge::Encoding> encoding, const QString& sheet) {
    std::optional<merge::DataFile> data;
    QStringList sheets;
    try {
        // For a file that is not a workbook the list stays empty, and the code below takes an
        // empty list to mean just that.
        if (merge::is_workbook(path)) sheets = merge::workbook_sheets(path);
        data = merge::DataFile::open(path, encoding, sheet);
    } catch (const merge::DataError& e) {
        dialogs().show_warning(nullptr, QStringLiteral("確認"),
                               QStringLiteral("差し込みデータを使えません: %1\n%2")
                                   .arg(QFileInfo(path).fileName(), QString::fromUtf8(e.what())));
        // The user's pick has already moved the box, so it goes back to the encoding of the rows
        // still loaded, or to UTF-8 when there are none. `this->` is needed because the local
        // `data` hides the method.
        encoding_box->setCurrentIndex(has_data() && this->data().encoding() == merge::Encoding::Cp932 ? CP932_ITEM : UTF8_ITEM);
        return false;
    }
    encoding_box->setCurrentIndex(data->encoding() == merge::Encoding::Cp932 ? CP932_ITEM : UTF8_ITEM);
    encoding_box->setEnabled(sheets.isEmpty());  // a workbook's text has no encoding to choose
    sheet_box->clear();
    sheet_box->addItems(sheets);
    // An empty name stands for the first item. A name not in the list gives -1, which choose_sheet
    // has to allow for.
    loaded_sheet_ = sheet.isEmpty() ? 0 : int(sheets.indexOf(sheet));
    sheet_box->setCurrentIndex(loaded_sheet_);
    for (QWidget* part : {static_cast<QWidget*>(sheet_label_), static_cast<QWidget*>(sheet_box)}) part->setVisible(!sheets.isEmpty());
    data_label->setText(QStringLiteral("差し込みデータ: %1").arg(QFileInfo(path).fileName()));
    data_label->setToolTip(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    // The anchor is a row of the former list; kept, it would let a Shift click set a range
    // starting from an unrelated row.
    anchor_ = -1;
    // `data` is moved away here, so whatever reads it, such as its encoding, has to come earlier.
    rows->set_data(std::move(data));
    rows_view->resizeColumnToContents(0);
    return true;
}

bool MergePanel::has_data() const {
    return rows->data_file().has_value();
}

// Call only when has_data() is true, as an empty optional must not be dereferenced. The reference
// points into the model, so don't keep it across open_data, which replaces the data.
const merge::DataFile& MergePanel::data() const {
    return *rows->data_file();
}

// Another sheet of the workbook: its rows and columns (kept as they were when it does not read).
void MergePanel::choose_sheet() {
    if (!has_data()) return;
    // The box already shows the new choice, so the sheet in use is found from loaded_sheet_. If
    // sheet 0 is loaded and sheet 1 fails to open, the box returns to sheet 0; this works because
    // a failed open_data leaves the box's items alone.
    const QString shown = sheet_box->itemText(std::max(0, loaded_sheet_));
    if (!open_data(data().path(), std::nullopt, sheet_box->currentText())) {
        sheet_box->setCurrentIndex(sheet_box->findText(shown));
        return;
    }
    if (changed) changed();
}

void MergePanel::choose_encoding(int index) {
    if (!has_data()) return;
    const merge::Encoding wanted = index == CP932_ITEM ? merge::Encoding::Cp932 : merge::Encoding::Utf8;
    // No sheet is passed, since the box is disabled while a workbook is loaded. Picking the
    // encoding already in use skips the reading.
    if (wanted != data().encoding()) open_data(data().path(), wanted);
    if (changed) changed();  // the columns' names may read differently now
}

// An empty path clears the form and its fields. `changed` is not fired here but in pick_form, so
// an owner that sets the form itself gets no call back.
void MergePanel::set_form(const QString& path) {
    form_ = path;
    form_fields_ = path.isEmpty() ? QStringList() : merge::form_field_names(path);
    flatten_box->setVisible(!form_fields_.isEmpty());
    form_label->setText(QStringLiteral("様式PDF: %1").arg(path.isEmpty() ? QStringLiteral("（未選択）") : QFileInfo(path).fileName()));
    form_label->setToolTip(path.isEmpty() ? QString() : QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    // Fills in a suggestion only when the entry is empty, so a path the user typed survives a
    // change of form, and so does an earlier suggestion. For 申請.pdf it is 申請_差し込み.pdf in the same
    // folder.
    if (!path.isEmpty() && combined_entry->text().isEmpty())
        combined_entry->setText(QDir(QFileInfo(path).absolutePath()).filePath(stem_of(path) + QStringLiteral("_差し込み.pdf")));
    show_names();  // {元の名前} is the form's
}

// Absent `labels` mean that no template is chosen, while an empty list means a template without
// run-time inputs; the two give different texts. The template is copied because show_names needs
// it again on later edits, when the caller's pointer may no longer be valid.
void MergePanel::show_mapping(const std::optional<QStringList>& labels, const Json* tpl) {
    tpl_ = tpl ? std::optional<Json>(*tpl) : std::nullopt;
    show_names();  // {連番} is the template's 連番 field's
    if (!has_data()) return mapping_label->clear();
    if (!labels && form_fields_.isEmpty())
        return mapping_label->setText(QStringLiteral("テンプレートを選ぶと、列が埋める実行時入力を表示します"));
    // Without a template the inputs are empty and only the form's own fields are matched with
    // columns.
    const merge::ColumnMapping mapping = merge::map_columns(labels.value_or(QStringList()), data().columns(), form_fields_);
    QStringList lines;
    for (const merge::ColumnMapping::Input& input : mapping.inputs) {
        const QString use = tpl ? input_use(*tpl, input.label) : QString();
        // Passing all the strings to one arg() call replaces the markers in a single pass, so a
        // "%2" inside a label or column name stays plain text.
        lines << (input.column ? QStringLiteral("✓ %1 ← 列「%2」%3").arg(input.label, data().columns()[*input.column], use)
                               : QStringLiteral("✗ %1（列なし: 記入の前に 1 回だけ入力）").arg(input.label));
    }
    if (labels && mapping.inputs.empty()) lines << QStringLiteral("テンプレートに実行時入力がありません");
    if (!labels) lines << QStringLiteral("テンプレートなし: 様式の入力欄だけを記入します");
    lines << field_lines(mapping, data().columns());
    if (!mapping.unused.isEmpty()) lines << QStringLiteral("使わない列: %1").arg(mapping.unused.join(QStringLiteral("、")));
    mapping_label->setText(lines.join(QLatin1Char('\n')));
}

std::vector<int> MergePanel::chosen_rows() const {
    return rows->checked_rows();
}

// Fills either out_dir or combined and leaves the other at its default, depending on the mode. The
// suffix comes from the caller, not from suffix_, which serves the sample names. An emptied name
// entry falls back to the default pattern.
merge::MergeSettings MergePanel::settings(const QString& suffix) const {
    merge::MergeSettings settings;
    settings.form = form_;
    settings.pattern = name_entry->text().isEmpty() ? merge::DEFAULT_NAME_PATTERN : name_entry->text();
    settings.suffix = suffix;
    settings.flatten = flatten_box->isChecked();
    if (per_row->isChecked())
        settings.out_dir = folder_entry->text();
    else
        settings.combined = combined_entry->text();
    return settings;
}

void MergePanel::count_rows() {
    show_names();
    if (!has_data()) return count_label->clear();
    // With 100 rows of which 3 are unchecked this reads "100 行中 97 行を記入".
    QString text = QStringLiteral("%1 行中 %2 行を記入").arg(data().row_count()).arg(rows->checked_count());
    if (data().empty_rows() > 0) text += QStringLiteral("（空の行 %1 行は除きました）").arg(data().empty_rows());
    for (const QString& note : data().notes()) text += QStringLiteral("。") + note;
    count_label->setText(text);
}

void MergePanel::set_suffix(const QString& suffix) {
    suffix_ = suffix;
    show_names();
}

// The names the first checked rows will get, as --dry-run lists them all.
void MergePanel::show_names() {
    constexpr size_t SHOWN = 3;
    if (!has_data()) return names_label->clear();
    const std::vector<int> chosen = chosen_rows();
    try {
        // Uses the same settings() that the owner gets, so the samples follow the pattern, suffix,
        // form and mode in force. With 5 rows checked, three names are shown, followed by "…".
        const QStringList names = merge::first_names(data(), settings(suffix_), chosen, SHOWN, tpl_ ? &*tpl_ : nullptr);
        names_label->setStyleSheet(colour::text_colour_style(colour::GRAY30));
        names_label->setText(names.isEmpty() ? QString()
                                             : QStringLiteral("例: ") + names.join(QStringLiteral("、")) +
                                                   (chosen.size() > SHOWN ? QStringLiteral("、…") : QString()));
    } catch (const merge::DataError& error) {
        // This runs on every keystroke in the name entry, so a pattern that cannot be used is
        // explained in the label and not in a dialog. Both branches set the style, or the orange
        // would remain once the pattern is mended.
        names_label->setStyleSheet(colour::text_colour_style(colour::WARNING_ORANGE));
        names_label->setText(QString::fromUtf8(error.what()));
    }
}

// A check box clicked with Shift sets the rows from the last one clicked
// without it to the same state.
void MergePanel::toggled_row(const QModelIndex& index) {
    if (!index.isValid() || index.column() != 0) return;
    if (QApplication::keyboardModifiers() & Qt::ShiftModifier && anchor_ >= 0) {
        // The view has toggled the box before `clicked` arrives, so the row's present state is the
        // one to spread. After a plain click that unchecks row 2, a Shift click that unchecks row
        // 6 unchecks 2 to 6. The anchor stays at 2, so a further Shift click starts from there
        // again.
        rows->set_checked(anchor_, index.row(), rows->checked(index.row()));
        return;
    }
    // A Shift click with no anchor yet also ends here and sets it.
    anchor_ = index.row();
}

void MergePanel::pick_form() {
    const QString path =
        dialogs().open_file(nullptr, QStringLiteral("様式のPDFを選択"), {{QStringLiteral("PDF"), QStringLiteral("*.pdf")}}, {});
    if (path.isEmpty()) return;
    set_form(path);
    if (changed) changed();
}

void MergePanel::pick_folder() {
    const QString folder = dialogs().pick_folder(nullptr, QStringLiteral("保存先のフォルダを選択"), folder_entry->text());
    if (!folder.isEmpty()) folder_entry->setText(folder);
}

void MergePanel::pick_combined() {
    const QString path = dialogs().save_file(nullptr, QStringLiteral("まとめたPDFの保存先"),
                                             {{QStringLiteral("PDF"), QStringLiteral("*.pdf")}},
                                             QFileInfo(combined_entry->text()).fileName(),
                                             QFileInfo(combined_entry->text()).absolutePath(), QStringLiteral("pdf"),
                                             Dialogs::Overwrite::CallerAsks);
    // Cancelling keeps both the entry and the mode; a chosen path also switches to the combined
    // mode, as it has no use in the other.
    if (path.isEmpty()) return;
    combined_entry->setText(path);
    combined->setChecked(true);
}

}  // namespace kakiro
