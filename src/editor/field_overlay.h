#pragma once

#include <QList>
#include <QSize>

#include <set>

#include "engine/records/json.h"

class QGraphicsItemGroup;
class QGraphicsScene;

namespace kakiro {

class FieldPreviews;
class PageView;
class SealPreviews;
struct EditorModel;

// The fields of the shown page drawn over it: one item group per field,
// keyed by the field's index, so a drag can move a field's items together.
// Rebuilt from the model after every change; never the source of truth.
class FieldOverlay {
public:
    // The data key of a group that holds the field's index.
    static constexpr int FIELD_KEY = 0;

    explicit FieldOverlay(QGraphicsScene* scene) : scene_(scene) {}

    // Replaces the field items; `seal_limit` caps a seal preview's pixels.
    void redraw(const EditorModel& model, const PageView& view, FieldPreviews& previews, SealPreviews& seals,
                QSize seal_limit);

    // The groups drawn, in sequence order.
    const QList<QGraphicsItemGroup*>& groups() const { return groups_; }
    QGraphicsItemGroup* group_of(int index) const;

private:
    QGraphicsScene* scene_;
    QList<QGraphicsItemGroup*> groups_;
};

}  // namespace kakiro
