#pragma once

#include <QList>
#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

#include "engine/pdf/form.h"

class QGraphicsItem;
class QGraphicsScene;

namespace kakiro {

class PageView;

// A fillable sample's own fields, drawn on the shown page as light
// outlines with their names, under our fields; a click inside one that
// takes a text can write into it.
class FormOutlines {
public:
    explicit FormOutlines(QGraphicsScene* scene) : scene_(scene) {}

    // The sample's fields (none for a form without them, or no sample).
    void set_fields(std::vector<pdf::FormField> fields);
    const std::vector<pdf::FormField>& fields() const { return fields_; }
    // Replaces the outlines with those of `page` as `view` shows it.
    void redraw(int page, const PageView& view);
    // The field taking a text whose widget on `page` holds `page_point`
    // (page coordinates); the topmost when they overlap.
    std::optional<QString> text_field_at(int page, QPointF page_point) const;

private:
    QGraphicsScene* scene_;
    std::vector<pdf::FormField> fields_;
    QList<QGraphicsItem*> items_;
};

}  // namespace kakiro
