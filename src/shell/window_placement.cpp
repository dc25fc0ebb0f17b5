/*
 * Works out a window's top-left corner, either centred or next to a point, by taking a wished
 * origin and forcing it into the range that fits.
 */
#include "shell/window_placement.h"

#include <algorithm>

namespace kakiro {

QPoint centered_origin(QSize screen, QSize window) {
    return {std::max(0, (screen.width() - window.width()) / 2), std::max(0, (screen.height() - window.height()) / 2)};
}

namespace {

constexpr int GAP = 16;  // pixels between the point and the window

// QRect::right() is left + width - 1, hence the + 1: an 800 wide window on a 1920 wide screen gets
// 0 to 1120. A window larger than the screen starts at left or top, as std::clamp needs low <=
// high.
QPoint clamped(const QRect& screen, QSize window, QPoint origin) {
    return {std::clamp(origin.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - window.width())),
            std::clamp(origin.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - window.height()))};
}

}  // namespace

QPoint origin_beside(const QRect& screen, QSize window, QPoint point) {
    const int w = window.width();
    const int h = window.height();
    const QPoint candidates[] = {{point.x() + GAP, point.y() - h / 2},
                                 {point.x() - GAP - w, point.y() - h / 2},
                                 {point.x() - w / 2, point.y() + GAP},
                                 {point.x() - w / 2, point.y() - GAP - h}};
    for (const QPoint& origin : candidates) {
        // Clamping can push the window back over the point, so the test comes after it: beside x
        // 1900 of 1920, a 400 wide window moves from 1916 to 1520 and is rejected.
        const QPoint on_screen = clamped(screen, window, origin);
        if (!QRect(on_screen, window).contains(point)) return on_screen;
    }
    // No side has room, so staying on the screen wins over keeping the point in view.
    return clamped(screen, window, candidates[0]);
}

}  // namespace kakiro
