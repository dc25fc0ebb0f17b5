#include "editor/size_spin.h"

namespace kakiro {

void SizeSpin::stepBy(int steps) {
    QSpinBox::stepBy(steps);
    emit stepped();
}

}  // namespace kakiro
