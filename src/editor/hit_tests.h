#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>
#include <set>

#include "editor/editor_model.h"

namespace kakiro {

class FieldPreviews;
class PageView;

// What lies under a canvas point. Where fields overlap, a selected field
// wins over an unselected one, and among either the one drawn on top (the
// later in sequence order); bounds are inclusive and in canvas pixels at
// any zoom.

// A field whose box, widened by 6 pixels left and below and 2 right and
// above (so a text field's anchor dot counts), holds the point.
std::optional<FieldId> field_at(const EditorModel& model, const PageView& view, FieldPreviews& previews, QPointF at);

// A resize handle: the field's own, or that of one of a choice's options.
struct ResizeHandle {
    FieldId field{};
    std::optional<size_t> option;
    bool operator==(const ResizeHandle&) const = default;
};

// A field whose resize handle (a box's bottom-right corner, each of a
// choice's option ellipses' bottom-right corner, a text's top-right
// corner) is within 5 pixels of the point on both axes.
std::optional<ResizeHandle> resize_handle_at(const EditorModel& model, const PageView& view, FieldPreviews& previews,
                                             QPointF at);

// Every field of the shown page whose box meets the canvas rectangle.
std::set<FieldId> fields_touching(const EditorModel& model, const PageView& view, FieldPreviews& previews,
                              const QRectF& area);

}  // namespace kakiro
