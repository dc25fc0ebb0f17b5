#pragma once

#include <QPoint>
#include <QSize>

namespace kakiro {

// The window origin that centres `window` on `screen`, clamped to 0.
QPoint centered_origin(QSize screen, QSize window);

}  // namespace kakiro
