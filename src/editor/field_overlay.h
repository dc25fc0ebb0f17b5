#pragma once

#include <cstdint>
#include <map>

#include <QList>
#include <QSize>

#include <set>

#include "engine/records/json.h"

class QGraphicsItemGroup;
class QGraphicsRectItem;
class QGraphicsScene;

namespace kakiro {

class FieldPreviews;
class PageView;
class SealPreviews;
struct EditorModel;
enum class FieldId : std::uint64_t;

// The fields of the shown page drawn over it: one item group per field,
// found by the field's identity, so a drag can move a field's items together.
// Rebuilt from the model after every change of the fields, restyled after
// a change of the selection; never the source of truth.
class FieldOverlay {
public:
    explicit FieldOverlay(QGraphicsScene* scene) : scene_(scene) {}

    // Replaces the field items; `seal_limit` caps a seal preview's pixels.
    void redraw(const EditorModel& model, const PageView& view, FieldPreviews& previews, SealPreviews& seals,
                QSize seal_limit);

    // One field changed (a resize step): its items alone are drawn anew,
    // in their place among the others.
    void redraw_field(FieldId id, const EditorModel& model, const PageView& view, FieldPreviews& previews,
                      SealPreviews& seals, QSize seal_limit);

    // Only the selection changed: each field's box takes the look of its
    // selected state; nothing is rebuilt.
    void restyle(const EditorModel& model);

    // The groups drawn, in sequence order.
    const QList<QGraphicsItemGroup*>& groups() const { return groups_; }
    QGraphicsItemGroup* group_of(FieldId id) const;

private:
    struct Drawn {
        QGraphicsItemGroup* group;
        QGraphicsRectItem* outline;
    };
    Drawn draw(const Field& field, bool selected, const PageView& view, FieldPreviews& previews, SealPreviews& seals,
               QSize seal_limit);

    QGraphicsScene* scene_;
    QList<QGraphicsItemGroup*> groups_;
    std::map<FieldId, QGraphicsItemGroup*> by_id_;
    std::map<FieldId, QGraphicsRectItem*> box_of_;  // the outline the selection shows on
};

}  // namespace kakiro
