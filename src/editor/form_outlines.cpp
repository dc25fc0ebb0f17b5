/*
 * Keeps the form fields of the sample and draws a dashed outline and a name for each of their
 * shown widgets on one page. set_fields only stores the fields, so the scene keeps the old
 * outlines until redraw is called. text_field_at works on the stored fields in page coordinates
 * and does not need the outlines to be drawn.
 */
#include "editor/form_outlines.h"

#include <QFont>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPen>

#include "editor/page_view.h"

namespace kakiro {
namespace {

const QColor OUTLINE(0x8a, 0xb4, 0xf8);  // light, so the page and our fields stay in front
constexpr double BELOW_FIELDS = 0.75;  // above the page image (up to 0.5), under our fields (1)
constexpr int NAME_POINTS = 7;

// Points on the edges count as inside. The box must have x0 <= x1 and y0 <= y1, or no point is in
// it.
bool contains(const pdf::Rect& box, QPointF point) {
    return point.x() >= box.x0 && point.x() <= box.x1 && point.y() >= box.y0 && point.y() <= box.y1;
}

}  // namespace

void FormOutlines::set_fields(std::vector<pdf::FormField> fields) {
    fields_ = std::move(fields);
}

void FormOutlines::redraw(int page, const PageView& view) {
    // Deleting an item also takes it out of the scene. The scene must not have deleted these items
    // itself, or the pointers kept here would be stale.
    for (QGraphicsItem* item : items_) delete item;
    items_.clear();
    QFont font;
    font.setPointSize(NAME_POINTS);
    for (const pdf::FormField& field : fields_) {
        for (const pdf::FormWidget& widget : field.widgets) {
            if (widget.page != page || !widget.shown) continue;
            const QRectF box = view.to_canvas(widget.box);
            // A pen of width 0 is cosmetic in Qt: one pixel wide at any scale of the view.
            auto* outline = scene_->addRect(box, QPen(OUTLINE, 0, Qt::DashLine));
            outline->setZValue(BELOW_FIELDS);
            auto* name = scene_->addSimpleText(field.name, font);
            name->setBrush(OUTLINE.darker(130));
            name->setPos(box.left() + 1, box.top() - name->boundingRect().height());
            name->setZValue(BELOW_FIELDS);
            items_ << outline << name;
        }
    }
}

std::optional<QString> FormOutlines::text_field_at(int page, QPointF page_point) const {
    // Goes backwards because redraw adds later fields on top of earlier ones at the same height.
    for (auto field = fields_.rbegin(); field != fields_.rend(); ++field) {
        if (!field->writes_text()) continue;
        for (const pdf::FormWidget& widget : field->widgets) {
            if (widget.page == page && contains(widget.box, page_point)) return field->name;
        }
    }
    return std::nullopt;
}

}  // namespace kakiro
