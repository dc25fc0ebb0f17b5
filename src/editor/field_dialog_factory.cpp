#include "editor/field_dialog_factory.h"

#include <utility>

namespace kakiro {
namespace {

FieldDialogFactory& installed() {
    static FieldDialogFactory factory;
    return factory;
}

FieldDialogOutcome run_real_dialog(QWidget* master, const Json* field) {
    FieldDialog dialog(master, field);
    dialog.exec();
    return dialog.outcome();
}

}  // namespace

FieldDialogOutcome run_field_dialog(QWidget* master, const Json* field) {
    const FieldDialogFactory& factory = installed();
    return factory ? factory(master, field) : run_real_dialog(master, field);
}

FieldDialogFactory install_field_dialog_factory(FieldDialogFactory factory) {
    return std::exchange(installed(), std::move(factory));
}

}  // namespace kakiro
