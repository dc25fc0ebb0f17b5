#pragma once

#include <QString>

#include <array>
#include <optional>

#include "engine/records/field.h"
#include "engine/records/json.h"

namespace kakiro {

// What the field dialog's inputs hold, apart from its widgets.
struct FieldInputs {
    FieldKind type = FieldKind::Fixed;
    QString size_text = QStringLiteral("9");
    QString value;                           // fixed
    QString label = QStringLiteral("担当者");  // prompt
    std::array<bool, 4> parts{true, false, true, true};  // DATE_PARTS order
    QString sep = QStringLiteral("slash");
    bool pad = true;
    bool repick = true;                // pickup
    std::optional<int> stamp;          // position in the stamp library
    // date_seal
    QString seal_top = QStringLiteral("受付");
    QString seal_bottom;
    QString seal_format = QStringLiteral("western_dot");
    double seal_diameter = 15;  // millimetres
    QString seal_color = QStringLiteral("#EF454A");
    // sequence
    QString seq_prefix;
    QString seq_suffix;
    long long seq_start = 1;
    long long seq_step = 1;
    int seq_width = 4;
    bool seq_continue = false;
    // a text in a box (枠に収める), its size in millimetres
    bool boxed = false;
    double box_w_mm = 60;
    double box_h_mm = 15;
    double min_size = 6;
    int align = 0;   // 左, 中央, 右
    int valign = 0;  // 上, 中央, 下
    double line_spacing = 1.2;
    int cells = 0;   // マス目; 0 for none
    bool digits_only = false;
    QString sample;  // 試し書き
    // choice_mark, check_mark: a run-time input's name, or a fixed value
    QString mark_label = QStringLiteral("選択");
    QString mark_value;
    QString choice_options = QStringLiteral("男、女");
    QString choice_color = QStringLiteral("#000000");
    QString check_mark = QStringLiteral("✓");
    QString on_words;  // more values that tick a check, separated by 、
};

// Whether a kind writes a text, so that it may be laid out in a box.
bool writes_text(FieldKind type);

// The dated seal's and the sequence's records of the inputs.
Field date_seal_field(const FieldInputs& inputs);

// The inputs a record opens with; a missing or wrongly typed key takes the
// dialog's default, whatever the record's type. Null: a new field.
FieldInputs inputs_from(const Field* field);

// The date record of the date inputs, and the preview of today's date.
Field today_field(const FieldInputs& inputs);
QString today_preview(const FieldInputs& inputs);

// What OK gives: the new record (without page or position), or the
// warning that keeps the dialog open; neither when the size text is not a
// number (OK then does nothing). `repick`: a pickup field asks for a new
// source area once the dialog has closed.
struct OkOutcome {
    std::optional<Field> result;
    QString warning;
    bool repick = false;
};
OkOutcome ok_outcome(const FieldInputs& inputs, const Field* opened, const Json& stamps);

}  // namespace kakiro
