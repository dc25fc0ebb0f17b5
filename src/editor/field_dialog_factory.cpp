/*
 * Opens the field dialog through one replaceable function held in a function-local static.
 * run_field_dialog calls that function when it is set and otherwise builds the modal dialog on the
 * stack, so the outcome is copied out before the dialog is destroyed.
 */
#include "editor/field_dialog_factory.h"

#include <QGuiApplication>
#include <QScreen>

#include <utility>

#include "shell/window_placement.h"

namespace kakiro {
namespace {

FieldDialogFactory& installed() {
    static FieldDialogFactory factory;
    return factory;
}

FieldDialogOutcome run_real_dialog(QWidget* master, const Field* field, std::optional<QPoint> keep_visible) {
    FieldDialog dialog(master, field);
    if (keep_visible) {
        // Sizes the dialog before it is shown, since the placement needs its extent. A point on no
        // screen leaves the position to the default.
        dialog.adjustSize();
        if (const QScreen* screen = QGuiApplication::screenAt(*keep_visible))
            dialog.move(origin_beside(screen->availableGeometry(), dialog.frameGeometry().size(), *keep_visible));
    }
    dialog.exec();
    return dialog.outcome();
}

}  // namespace

FieldDialogOutcome run_field_dialog(QWidget* master, const Field* field, std::optional<QPoint> keep_visible) {
    const FieldDialogFactory& factory = installed();
    return factory ? factory(master, field, keep_visible) : run_real_dialog(master, field, keep_visible);
}

FieldDialogFactory install_field_dialog_factory(FieldDialogFactory factory) {
    return std::exchange(installed(), std::move(factory));
}

}  // namespace kakiro
