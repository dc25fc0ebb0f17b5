#include "editor/size_spin.h"

#include <QKeyEvent>

namespace kakiro {

// The box needs Up and Down itself, also where the window binds them.
bool SizeSpin::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool stepping = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_PageUp ||
                              key->key() == Qt::Key_PageDown;
        if (stepping && key->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    return QSpinBox::event(event);
}

// The base class would read the text first and put its own number in its
// place; the size commands read what the user typed.
void SizeSpin::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit entered();
        event->accept();
        return;
    }
    QSpinBox::keyPressEvent(event);
}

void SizeSpin::stepBy(int steps) {
    if (!external_steps_) QSpinBox::stepBy(steps);
    emit stepped(steps);
}

QAbstractSpinBox::StepEnabled SizeSpin::stepEnabled() const {
    if (external_steps_) return StepUpEnabled | StepDownEnabled;
    return QSpinBox::stepEnabled();
}

}  // namespace kakiro
