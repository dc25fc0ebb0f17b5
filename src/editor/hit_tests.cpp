/*
 * Finds the fields under a canvas point or rectangle by comparing it with their measured boxes.
 * The two point searches share topmost_field, which settles overlaps, and differ only in the test
 * they pass to it. Box widths come from the preview texts, so the hit area follows what is shown.
 */
#include "editor/hit_tests.h"

#include <QRectF>

#include <cmath>

#include "editor/editor_model.h"
#include "editor/field_geometry.h"
#include "editor/field_preview.h"
#include "editor/page_view.h"
#include "engine/records/field.h"

namespace kakiro {
namespace {

// Where fields overlap, the press takes what the user sees and means: a
// selected field before an unselected one (a fresh copy over its
// original), then the one drawn on top, the later in sequence order.
template <typename Test>
std::optional<FieldId> topmost_field(const EditorModel& model, const PageView& view, FieldPreviews& previews, Test hits) {
    std::optional<FieldId> unselected;
    const auto fields = model.page_fields();
    // Walks from the top field down. A selected hit ends the search at once, while the first
    // unselected hit is only remembered: with B drawn over a selected A, B is noted and A is
    // returned.
    for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
        const auto& [id, field] = *it;
        if (!hits(*field, measured_box(*field, previews.width(*field), view))) continue;
        if (model.is_selected(id)) return id;
        if (!unselected) unselected = id;
    }
    return unselected;
}

}  // namespace

std::optional<FieldId> field_at(const EditorModel& model, const PageView& view, FieldPreviews& previews, QPointF at) {
    return topmost_field(model, view, previews, [at](const Field&, const QRectF& box) {
        // A box from x = 100 to 200 is hit from 94 to 202, both ends included.
        return box.left() - 6 <= at.x() && at.x() <= box.right() + 2 && box.top() - 2 <= at.y() &&
               at.y() <= box.bottom() + 6;
    });
}

namespace {

bool near_corner(QPointF at, QPointF corner) {
    return std::abs(at.x() - corner.x()) <= 5 && std::abs(at.y() - corner.y()) <= 5;
}

// Gives the index of the first option whose handle is near the point. Options with a null box have
// no handle and are skipped, but still count in the index.
std::optional<size_t> option_handle_at(const Field& field, const PageView& view, QPointF at) {
    const std::vector<MarkOption> options = field.marks().options;
    for (size_t i = 0; i < options.size(); ++i) {
        const QRectF& box = options[i].box;
        if (!box.isNull() && near_corner(at, view.to_canvas(box).bottomRight())) return i;
    }
    return std::nullopt;
}

bool is_choice(const Field& field) {
    return field.is(FieldKind::ChoiceMark);
}

}  // namespace

std::optional<ResizeHandle> resize_handle_at(const EditorModel& model, const PageView& view, FieldPreviews& previews,
                                             QPointF at) {
    const std::optional<FieldId> found = topmost_field(model, view, previews, [&view, at](const Field& field, const QRectF& box) {
        // For a choice only the handles of its options count, not the corner of its overall box.
        if (is_choice(field)) return option_handle_at(field, view, at).has_value();
        return near_corner(at, field.is_box() ? box.bottomRight() : box.topRight());
    });
    if (!found) return std::nullopt;
    const Field& field = model.at(*found);
    // The search returns only the field, so the option is looked up again with the same point; for
    // other kinds it stays empty.
    return ResizeHandle{*found, is_choice(field) ? option_handle_at(field, view, at) : std::nullopt};
}

std::set<FieldId> fields_touching(const EditorModel& model, const PageView& view, FieldPreviews& previews,
                                  const QRectF& area) {
    std::set<FieldId> touched;
    for (const auto& [id, field] : model.page_fields()) {
        // Boxes that merely share an edge with the area do not intersect it, and an area without
        // width or height touches nothing.
        if (measured_box(*field, previews.width(*field), view).intersects(area)) touched.insert(id);
    }
    return touched;
}

}  // namespace kakiro
