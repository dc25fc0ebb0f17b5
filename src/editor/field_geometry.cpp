/*
 * Turns a field's page position and size into canvas pixels, with measured_box doing the work for
 * both box functions. A field that has an area ignores the text width, so field_box passes 0 and
 * skips the measuring.
 */
#include "editor/field_geometry.h"

#include <algorithm>

#include "editor/arrange.h"
#include "editor/page_view.h"
#include "engine/filling/text_runs.h"
#include "engine/records/field.h"

namespace kakiro {
namespace {

constexpr double SPARE = 3;  // canvas pixels around a text box; not zoomed

}  // namespace

QPointF field_anchor(const Field& field, const PageView& view) {
    return view.to_canvas(field.position().value_or(QPointF(0, 0)));
}

QRectF field_box(const Field& field, const QString& preview, const PageView& view, const EmbeddedFace* embedded) {
    return measured_box(field, field.area() ? 0 : written_width(preview, field.fontsize(), embedded), view);
}

QRectF measured_box(const Field& field, double text_width, const PageView& view) {
    const QPointF at = field_anchor(field, view);
    const double z = view.zoom();
    if (const std::optional<QRectF> area = field.area()) {
        const QRectF shown = shown_area(field, *area, view.to_shown());
        return QRectF(shown.topLeft() * z, shown.size() * z);
    }
    // At 10 points, zoom 2 and a text 5 points wide, fs is 20 and tw is raised from 10 to 20. The
    // box then runs from 3 left to 23 right of the anchor, and from 24 above to 4 below it.
    const double fs = field.fontsize() * z;
    const double tw = std::max(text_width * z, fs);
    return QRectF(QPointF(at.x() - SPARE, at.y() - 1.05 * fs - SPARE), QPointF(at.x() + tw + SPARE, at.y() + 0.2 * fs));
}

}  // namespace kakiro
