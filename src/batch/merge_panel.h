#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

#include "engine/merge/column_mapping.h"
#include "engine/merge/merge_run.h"
#include "shell/command_table.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace kakiro {

class DataRowsModel;

// 差し込み in the batch tab: the form, the data with its encoding, which
// run-time input each column fills, the rows to fill (a check box each,
// Shift for a range) and where the outputs go.
class MergePanel : public QWidget {
public:
    explicit MergePanel(QWidget* parent);

    // Reads `path` as the data; a file that cannot be used is refused with
    // its reason, and the data shown before stays. True when it was read.
    // A workbook opens at `sheet` (empty: its first).
    bool open_data(const QString& path, std::optional<merge::Encoding> encoding = std::nullopt, const QString& sheet = {});
    bool has_data() const;
    const merge::DataFile& data() const;
    void set_form(const QString& path);
    const QString& form() const { return form_; }
    // The fillable form's fields that columns can fill (none for a form
    // without fields).
    const QStringList& form_fields() const { return form_fields_; }
    // Shows which column fills each of `labels` (the template's run-time
    // inputs) and each of the form's fields; without labels, that a
    // template is yet to be chosen, unless the form's fields can be filled
    // without one.
    // `tpl`, when given, tells which inputs feed a choice or a check.
    void show_mapping(const std::optional<QStringList>& labels, const Json* tpl = nullptr);
    // The checked rows, by index into the data.
    std::vector<int> chosen_rows() const;
    merge::MergeSettings settings(const QString& suffix) const;
    // The outputs' suffix, for the names shown.
    void set_suffix(const QString& suffix);

    QLabel* form_label;
    QPushButton* btn_pick_form;  // 様式を選択
    QLabel* data_label;
    QComboBox* encoding_box;     // UTF-8 / CP932 (Shift_JIS)
    QComboBox* sheet_box;        // a workbook's sheets; hidden for a CSV
    QPushButton* btn_close;      // 解除: back to filling a list of PDFs
    QLabel* mapping_label;
    QTableView* rows_view;
    DataRowsModel* rows;
    QLabel* count_label;         // "{n} 行中 {k} 行を記入"
    QRadioButton* per_row;       // 1 行ずつ別のPDF
    QLineEdit* name_entry;
    QLabel* names_label;         // the first rows' file names, or why the pattern cannot name them
    QLineEdit* folder_entry;
    QPushButton* btn_folder;    // 参照: the folder of the outputs
    QRadioButton* combined;      // すべての行を 1 つのPDFに
    QLineEdit* combined_entry;
    QPushButton* btn_combined;  // 参照: the one PDF of every row
    QCheckBox* flatten_box;      // 平坦化: the form's fields drawn into the pages
    // Told when the user presses 解除, and when the form or the columns change.
    std::function<void()> closed;
    std::function<void()> changed;

    // The command of that name; null for a name the panel does not have.
    QAction* command(const QString& name) const;
    const CommandTable& command_table() const { return commands_; }

private:
    void build_layout();
    void build_actions();
    void count_rows();
    void show_names();
    void choose_encoding(int index);
    void choose_sheet();
    void pick_form();
    void pick_folder();
    void pick_combined();
    void toggled_row(const QModelIndex& index);

    CommandTable commands_{this};
    QString form_;
    QString suffix_;
    QLabel* sheet_label_;
    int loaded_sheet_ = 0;  // the place of the sheet the rows are read from
    QStringList form_fields_;
    std::optional<Json> tpl_;  // the form's template, whose 連番 field numbers the names
    int anchor_ = -1;  // the row last clicked without Shift
};

}  // namespace kakiro
