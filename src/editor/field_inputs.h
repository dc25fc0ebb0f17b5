#pragma once

#include <QString>

#include <array>
#include <optional>

#include "engine/records/json.h"

namespace kakiro {

// What the field dialog's inputs hold, apart from its widgets.
struct FieldInputs {
    QString type = QStringLiteral("fixed");
    QString size_text = QStringLiteral("9");
    QString value;                           // fixed
    QString label = QStringLiteral("担当者");  // prompt
    std::array<bool, 4> parts{true, false, true, true};  // DATE_PARTS order
    QString sep = QStringLiteral("slash");
    bool pad = true;
    bool repick = true;                // pickup
    std::optional<int> stamp;          // position in the stamp library
};

// The inputs a record opens with; a missing or wrongly typed key takes the
// dialog's default, whatever the record's type. Null: a new field.
FieldInputs inputs_from(const Json* field);

// The date record of the date inputs, and the preview of today's date.
Json today_field(const FieldInputs& inputs);
QString today_preview(const FieldInputs& inputs);

// What OK gives: the new record (without page or position), or the
// warning that keeps the dialog open; neither when the size text is not a
// number (OK then does nothing). `repick`: a pickup field asks for a new
// source area once the dialog has closed.
struct OkOutcome {
    std::optional<Json> result;
    QString warning;
    bool repick = false;
};
OkOutcome ok_outcome(const FieldInputs& inputs, const Json* opened, const Json& stamps);

}  // namespace kakiro
