#pragma once

#include <QQueue>

#include <optional>

#include "editor/field_dialog_factory.h"

namespace kakiro::testing {

// Answers the field dialog from a queue (an empty queue cancels) and keeps
// the records it was opened with, for the life of this object.
class ScriptedFieldDialogs {
public:
    ScriptedFieldDialogs() {
        previous_ = install_field_dialog_factory([this](QWidget*, const Field* field, std::optional<QPoint> near) {
            opened.append(field ? field->record() : Json());
            shown_near.append(near);
            return answers.isEmpty() ? FieldDialogOutcome{} : answers.dequeue();
        });
    }
    ~ScriptedFieldDialogs() { install_field_dialog_factory(std::move(previous_)); }
    ScriptedFieldDialogs(const ScriptedFieldDialogs&) = delete;
    ScriptedFieldDialogs& operator=(const ScriptedFieldDialogs&) = delete;

    void ok(const Json& result, bool repick = false) { answers.enqueue({DialogAction::Ok, Field(result), repick}); }
    void remove() { answers.enqueue({DialogAction::Delete, std::nullopt}); }

    QQueue<FieldDialogOutcome> answers;
    QList<Json> opened;
    QList<std::optional<QPoint>> shown_near;

private:
    FieldDialogFactory previous_;
};

}  // namespace kakiro::testing
