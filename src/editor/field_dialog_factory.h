#pragma once

#include <functional>

#include "editor/field_dialog.h"

namespace kakiro {

// How the editor opens the field dialog: the real, modal FieldDialog
// unless tests put another in. Returns once the dialog has closed.
using FieldDialogFactory = std::function<FieldDialogOutcome(QWidget* master, const Json* field)>;

FieldDialogOutcome run_field_dialog(QWidget* master, const Json* field);

// Replaces the factory in use (an empty one restores the real dialog) and
// returns the previous one.
FieldDialogFactory install_field_dialog_factory(FieldDialogFactory factory);

}  // namespace kakiro
