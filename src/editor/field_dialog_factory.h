#pragma once

#include <QPoint>

#include <functional>
#include <optional>

#include "editor/field_dialog.h"

namespace kakiro {

// How the editor opens the field dialog: the real, modal FieldDialog
// unless tests put another in. Returns once the dialog has closed.
// `keep_visible`: a point of the screen that the dialog must not cover
// (the point the user clicked).
using FieldDialogFactory =
    std::function<FieldDialogOutcome(QWidget* master, const Field* field, std::optional<QPoint> keep_visible)>;

FieldDialogOutcome run_field_dialog(QWidget* master, const Field* field, std::optional<QPoint> keep_visible = {});

// Replaces the factory in use (an empty one restores the real dialog) and
// returns the previous one.
FieldDialogFactory install_field_dialog_factory(FieldDialogFactory factory);

}  // namespace kakiro
