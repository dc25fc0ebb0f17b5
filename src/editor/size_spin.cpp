#include "editor/size_spin.h"

#include <QKeyEvent>

namespace kakiro {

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
    QSpinBox::stepBy(steps);
    emit stepped();
}

}  // namespace kakiro
