#include "shell/window_placement.h"

#include <algorithm>

namespace kakiro {

QPoint centered_origin(QSize screen, QSize window) {
    return {std::max(0, (screen.width() - window.width()) / 2), std::max(0, (screen.height() - window.height()) / 2)};
}

}  // namespace kakiro
