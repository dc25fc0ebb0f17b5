#include "editor/hit_tests.h"

#include <QRectF>

#include <cmath>

#include "editor/editor_model.h"
#include "editor/field_geometry.h"
#include "editor/field_preview.h"
#include "engine/records/field_record.h"

namespace kakiro {
namespace {

// Where fields overlap, the press takes what the user sees and means: a
// selected field before an unselected one (a fresh copy over its
// original), then the one drawn on top, the later in sequence order.
template <typename Test>
std::optional<int> topmost_field(const EditorModel& model, const PageView& view, FieldPreviews& previews, Test hits) {
    const std::set<int> selected = model.selection();
    std::optional<int> unselected;
    const auto fields = model.page_fields();
    for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
        const auto& [index, field] = *it;
        if (!hits(*field, field_box(*field, previews.preview(*field), view, previews.embedded()))) continue;
        if (selected.count(index)) return index;
        if (!unselected) unselected = index;
    }
    return unselected;
}

}  // namespace

std::optional<int> field_at(const EditorModel& model, const PageView& view, FieldPreviews& previews, QPointF at) {
    return topmost_field(model, view, previews, [at](const Json&, const QRectF& box) {
        return box.left() - 6 <= at.x() && at.x() <= box.right() + 2 && box.top() - 2 <= at.y() &&
               at.y() <= box.bottom() + 6;
    });
}

std::optional<int> resize_handle_at(const EditorModel& model, const PageView& view, FieldPreviews& previews,
                                    QPointF at) {
    return topmost_field(model, view, previews, [at](const Json& field, const QRectF& box) {
        const double handle_y = is_box_field(field) ? box.bottom() : box.top();
        return std::abs(at.x() - box.right()) <= 5 && std::abs(at.y() - handle_y) <= 5;
    });
}

std::set<int> fields_touching(const EditorModel& model, const PageView& view, FieldPreviews& previews,
                              const QRectF& area) {
    std::set<int> touched;
    for (const auto& [index, field] : model.page_fields()) {
        if (field_box(*field, previews.preview(*field), view, previews.embedded()).intersects(area)) touched.insert(index);
    }
    return touched;
}

}  // namespace kakiro
