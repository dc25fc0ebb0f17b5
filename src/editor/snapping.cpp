/*
 * Pulls a moving box onto the closest collected line: add() gathers the lines of other boxes, and
 * snap_box() measures the moving box's own edges against them. Across and down are solved
 * separately, so one axis can snap while the other stays where it is.
 */
#include "editor/snapping.h"

#include <cmath>

namespace kakiro {
namespace {

struct Nearest {
    double shift = 0;
    std::optional<double> line;
};

// The smallest move that puts one of `edges` on one of `lines`.
Nearest nearest(const std::vector<double>& edges, const std::vector<double>& lines, double tolerance) {
    Nearest best;
    double distance = tolerance;
    for (const double edge : edges) {
        for (const double line : lines) {
            if (std::abs(line - edge) > distance) continue;
            distance = std::abs(line - edge);
            best = {line - edge, line};
        }
    }
    return best;
}

}  // namespace

void SnapLines::add(const QRectF& box, std::optional<double> baseline) {
    xs.insert(xs.end(), {box.left(), box.center().x(), box.right()});
    ys.insert(ys.end(), {box.top(), box.center().y(), box.bottom()});
    if (baseline) ys.push_back(*baseline);
}

Snap snap_box(const QRectF& box, std::optional<double> baseline, const SnapLines& lines, double tolerance) {
    std::vector<double> ys{box.top(), box.center().y(), box.bottom()};
    if (baseline) ys.push_back(*baseline);
    const Nearest x = nearest({box.left(), box.center().x(), box.right()}, lines.xs, tolerance);
    const Nearest y = nearest(ys, lines.ys, tolerance);
    return {QPointF(x.shift, y.shift), x.line, y.line};
}

}  // namespace kakiro
