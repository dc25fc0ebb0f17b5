#pragma once

#include <QDialog>
#include <QMap>

#include <array>
#include <functional>
#include <optional>

#include "editor/field_inputs.h"
#include "editor/shaped_panels.h"
#include "editor/size_spin.h"
#include "engine/records/json.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kakiro {

enum class DialogAction { Cancel, Ok, Delete };

// What the field dialog ended with. Ok comes with the new record (without
// page or position) and, for a pickup field, whether the user asks to drag
// its source area anew.
struct FieldDialogOutcome {
    DialogAction action = DialogAction::Cancel;
    std::optional<Field> result;
    bool repick = false;
};

// The modal dialog that defines one field's content: its type, that
// type's settings and its size. In edit mode (a record given) it also
// offers to delete the field. The record is only read.
class FieldDialog : public QDialog {
public:
    FieldDialog(QWidget* master, const Field* field);

    const FieldDialogOutcome& outcome() const { return outcome_; }
    // The inputs as they stand.
    FieldInputs inputs() const;

    QMap<FieldKind, QRadioButton*> type_buttons;
    QComboBox* value_box;
    QLineEdit* label_entry;
    SizeSpin* size_spin;
    std::array<QCheckBox*, 4> part_boxes;
    QMap<QString, QRadioButton*> sep_buttons;   // by separator code
    QCheckBox* pad_box;
    QLabel* preview_lbl;
    QLabel* pick_status;
    QCheckBox* repick_box;
    QComboBox* stamp_box;
    QPushButton* btn_register;
    QPushButton* btn_delete_stamp;
    // 日付印
    QLineEdit* seal_top_entry;
    QLineEdit* seal_bottom_entry;
    QComboBox* seal_format_box;    // by SEAL_DATE_FORMATS
    QDoubleSpinBox* seal_diameter_spin;  // millimetres
    QComboBox* seal_color_box;     // the ink, its "#RRGGBB" as item data
    QLabel* seal_preview;          // the seal as it will be drawn
    // 連番
    QLineEdit* seq_prefix_entry;
    QLineEdit* seq_suffix_entry;
    QSpinBox* seq_start_spin;
    QSpinBox* seq_step_spin;
    QSpinBox* seq_width_spin;
    QCheckBox* seq_continue_box;   // 前回の続きから
    QLabel* seq_preview;
    // 選択に○, チェック, and 枠に収める under every kind that writes a text
    MarkPanel* choice_panel;
    MarkPanel* check_panel;
    BoxSection* box_section;
    QPushButton* btn_ok;
    QPushButton* btn_cancel;
    QPushButton* btn_delete;  // null in add mode

private:
    QWidget* build_fixed();
    QWidget* build_today();
    QWidget* build_pickup();
    QWidget* build_prompt();
    QWidget* build_filename();
    QWidget* build_image();
    QWidget* build_date_seal();
    QWidget* build_sequence();
    void update_kind_previews();
    void update_shape_preview();
    void sync();
    void build_kind_choice();
    void build_panels(const std::function<void()>& refresh);
    void build_size_row();
    void build_buttons(bool editing);
    void show_start(const FieldInputs& start, const QString& stamp_id);
    QWidget* first_input() const;
    void on_year(size_t ticked, size_t other);
    void update_preview();
    void reload_stamp_list(const QString& select_id);
    void register_stamp();
    void delete_stamp();
    void ok();
    void delete_field();

    std::optional<Field> opened_;
    Json stamps_ = Json::array();
    QMap<FieldKind, QWidget*> panels_;
    QGridLayout* grid_;
    QLabel* size_label_;
    FieldDialogOutcome outcome_;
};

}  // namespace kakiro
