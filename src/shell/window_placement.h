#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace kakiro {

// The window origin that centres `window` on `screen`, clamped to 0.
QPoint centered_origin(QSize screen, QSize window);

// The origin of a window that stays on `screen` and leaves `point` in
// view: to the right of the point, else to its left, below or above it.
QPoint origin_beside(const QRect& screen, QSize window, QPoint point);

}  // namespace kakiro
