#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

namespace kakiro {

// What a moving field may snap to, on the shown page in points: the other
// fields' left, centre and right (xs), and their top, centre, bottom and
// text baselines (ys).
struct SnapLines {
    std::vector<double> xs;
    std::vector<double> ys;

    // Adds one field's lines; `baseline` for a text field.
    void add(const QRectF& box, std::optional<double> baseline);
};

// Where a snap puts the moving box: the shift to apply, and the lines it
// lies on now (for the guides drawn while moving).
struct Snap {
    QPointF shift;
    std::optional<double> guide_x;
    std::optional<double> guide_y;
};

// The nearest line within `tolerance` points of the box's left, centre or
// right edge takes it across; the same downwards for its top, centre,
// bottom or baseline. No line near: no shift that way.
Snap snap_box(const QRectF& box, std::optional<double> baseline, const SnapLines& lines, double tolerance);

}  // namespace kakiro
