#include "editor/field_overlay.h"

#include <QFont>
#include <QGraphicsEllipseItem>
#include <QGraphicsItemGroup>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QPen>
#include <QStaticText>

#include <algorithm>
#include <functional>
#include <cmath>
#include <optional>
#include <vector>

#include "editor/editor_model.h"
#include "editor/date_seal_painting.h"
#include "editor/mark_painting.h"
#include "editor/field_geometry.h"
#include "engine/filling/form_filling.h"
#include "engine/filling/shaped_fields.h"
#include "editor/field_preview.h"
#include "editor/page_view.h"
#include "editor/seal_previews.h"
#include "engine/filling/text_runs.h"
#include "engine/fonts/embedded_face.h"
#include "engine/records/field.h"
#include "shell/colours.h"

namespace kakiro {
namespace {

constexpr double FIELD_Z = 1;      // above the page image
// Each field a little above the one before it, as the fill writes them
// over each other; a field drawn anew keeps its place.
constexpr double FIELD_Z_STEP = 1e-6;
constexpr int MAX_TEXT_PX = 2000;  // a hand-edited font size of 100000 pt is drawn no larger

// A stretch of a text item: where it starts and, for a field's text, the
// width it must end at (the writer's advance); without one, its own width.
struct ShownRun {
    QString text;
    double x = 0;
    std::optional<double> width;
};

// A text item that keeps its laid-out runs: the overlay paints every field
// of the page at each redraw, and laying Japanese text out again at every
// paint is most of that cost. A field's runs are drawn where the writer
// puts them, each pressed or widened to the advance it is written with, so
// the text ends on the canvas where it ends in the output (the screen's
// font has other widths than Helvetica's).
class FieldText : public QGraphicsSimpleTextItem {
public:
    FieldText(const std::vector<ShownRun>& runs, const QFont& font, const QColor& colour, QGraphicsItem* parent)
        : QGraphicsSimpleTextItem(parent) {
        setFont(font);
        QString whole;
        for (const ShownRun& run : runs) whole += run.text;
        setText(whole);
        setBrush(colour);
        for (const ShownRun& run : runs) {
            Laid laid{QStaticText(run.text), run.x, 1};
            laid.text.setTextFormat(Qt::PlainText);
            laid.text.prepare(QTransform(), font);
            const double natural = laid.text.size().width();
            if (run.width && natural > 0) laid.stretch = *run.width / natural;
            width_ = std::max(width_, run.x + natural * laid.stretch);
            height_ = std::max(height_, laid.text.size().height());
            laid_.push_back(std::move(laid));
        }
    }

    QRectF boundingRect() const override { return QRectF(0, 0, width_, height_); }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        painter->setFont(font());
        painter->setPen(brush().color());
        for (const Laid& laid : laid_) {
            painter->save();
            painter->translate(laid.x, 0);
            painter->scale(laid.stretch, 1);
            painter->drawStaticText(QPointF(0, 0), laid.text);
            painter->restore();
        }
    }

private:
    struct Laid {
        QStaticText text;
        double x;
        double stretch;
    };
    std::vector<Laid> laid_;
    double width_ = 0;
    double height_ = 0;
};

// A drawing painted as the fill writes it (a dated seal, a check mark, an
// option's ellipse), by the painter the field dialog's preview uses too.
class PaintedItem : public QGraphicsItem {
public:
    PaintedItem(const QRectF& bounds, std::function<void(QPainter&)> paint, QGraphicsItem* parent)
        : QGraphicsItem(parent), bounds_(bounds), paint_(std::move(paint)) {}

    QRectF boundingRect() const override { return bounds_; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override { paint_(*painter); }

private:
    QRectF bounds_;
    std::function<void(QPainter&)> paint_;
};

// Items are made as children of the field's group, which sits at the
// canvas origin untransformed, so their coordinates are canvas coordinates.
class FieldDrawing {
public:
    explicit FieldDrawing(QGraphicsItemGroup* group) : group_(group) {}

    QGraphicsRectItem* box(const QRectF& r, bool selected) {
        auto* item = new QGraphicsRectItem(r, group_);
        item->setPen(outline_pen(selected));
        return item;
    }
    void handle(QPointF centre) { square(centre, colour::RED, colour::WHITE); }
    void dot(QPointF centre) {
        auto* item = new QGraphicsEllipseItem(QRectF(centre - QPointF(3, 3), QSizeF(6, 6)), group_);
        item->setPen(QPen(colour::WHITE));
        item->setBrush(colour::RED);
    }
    // Text whose block has its bottom-left corner at `bottom_left`.
    void text(const std::vector<ShownRun>& runs, const QFont& font, const QColor& colour, QPointF bottom_left) {
        auto* item = new FieldText(runs, font, colour, group_);
        item->setPos(bottom_left.x(), bottom_left.y() - item->boundingRect().height());
    }
    void centred_text(const QString& content, const QColor& colour, QPointF centre) {
        auto* item = new FieldText({ShownRun{content, 0, std::nullopt}}, QFont(), colour, group_);
        item->setPos(centre - item->boundingRect().center());
    }
    void seal(const SealImage& seal, QPointF top_left) {
        auto* item = new QGraphicsPixmapItem(QPixmap::fromImage(seal.image), group_);
        item->setTransformationMode(Qt::SmoothTransformation);
        item->setPos(top_left);
        if (!seal.image.isNull()) item->setScale(seal.size.width() / seal.image.width());
    }
    void painted(const QRectF& bounds, std::function<void(QPainter&)> paint) {
        new PaintedItem(bounds, std::move(paint), group_);
    }
    void source_area(const QRectF& r) {
        auto* item = new QGraphicsRectItem(r, group_);
        item->setPen(dashed(colour::BLUE, 1, {2, 2}));
        QFont font;
        font.setPointSize(8);
        text({ShownRun{QStringLiteral("転記元"), 0, std::nullopt}}, font, colour::BLUE, QPointF(r.left(), r.top() - 1));
    }

    static QPen outline_pen(bool selected) {
        return selected ? QPen(colour::ACCENT_BLUE, 2) : dashed(colour::RED, 1, {3, 2});
    }

private:
    static QPen dashed(const QColor& c, int width, QList<qreal> pattern) {
        QPen pen(c, width);
        pen.setDashPattern(pattern);
        return pen;
    }
    void square(QPointF centre, const QColor& outline, const QColor& fill) {
        auto* item = new QGraphicsRectItem(QRectF(centre - QPointF(3, 3), QSizeF(6, 6)), group_);
        item->setPen(QPen(outline));
        item->setBrush(fill);
    }

    QGraphicsItemGroup* group_;
};

int text_pixels(double fontsize, double zoom) {
    const double px = std::floor(fontsize * zoom);
    return static_cast<int>(std::clamp(std::isfinite(px) ? px : 0.0, 7.0, static_cast<double>(MAX_TEXT_PX)));
}

QGraphicsRectItem* draw_image_field(FieldDrawing& draw, const Field& field, const QRectF& box, bool selected, const PageView& view,
                                    SealPreviews& seals, QSize seal_limit) {
    const std::optional<SealImage> seal = seals.image(field, view.zoom(), seal_limit);
    if (seal)
        draw.seal(*seal, box.topLeft());
    else
        draw.centred_text(QStringLiteral("印鑑未登録"), colour::RED, box.center());
    QGraphicsRectItem* outline = draw.box(box, selected);
    draw.handle(box.bottomRight());
    return outline;
}

QGraphicsRectItem* draw_date_seal_field(FieldDrawing& draw, const Field& field, const QRectF& box, bool selected,
                                        const EmbeddedFace* embedded) {
    draw.painted(box, [seal = date_seal_picture(field, embedded), box, embedded](QPainter& painter) {
        paint_date_seal(painter, box, seal, embedded);
    });
    QGraphicsRectItem* outline = draw.box(box, selected);
    draw.handle(box.bottomRight());
    return outline;
}

// One line of a text field, its baseline starting at `baseline` (canvas pixels).
void draw_line(FieldDrawing& draw, const QString& text, double size, QPointF baseline, const PageView& view,
               const EmbeddedFace* embedded) {
    QFont font;
    // The face that will be written, where the template embeds it.
    if (embedded) font.setFamily(embedded->family());
    font.setPixelSize(text_pixels(size, view.zoom()));
    std::vector<ShownRun> runs;
    for (const PlacedRun& placed : placed_runs(text, size, embedded))
        runs.push_back({placed.run.text, placed.offset * view.zoom(), placed.advance * view.zoom()});
    draw.text(runs, font, colour::RED, baseline);
}

// The value a mark or a boxed text is shown with: the sample typed in to
// try the field out, else its own.
QString shown_value(const Field& field, const QString& preview) {
    const QString sample = field.sample();
    return sample.isEmpty() ? preview : sample;
}

QGraphicsRectItem* draw_check_field(FieldDrawing& draw, const Field& field, const QRectF& box, bool selected,
                                    const PageView& view) {
    QGraphicsRectItem* outline = draw.box(box, selected);
    const bool run_time = field.asks_at_run_time();
    const QString value = shown_value(field, run_time ? QString() : field.value());
    // A value read at run time shows ticked, until a sample says otherwise.
    if ((run_time && value.isEmpty()) || ticks(value, field.marks().on_words).value_or(false)) {
        const QString mark = field.marks().mark;
        const double zoom = view.zoom();
        draw.painted(box, [box, mark, zoom](QPainter& painter) { paint_check_mark(painter, box, mark, zoom); });
    }
    draw.handle(box.bottomRight());
    return outline;
}

QGraphicsRectItem* draw_choice_field(FieldDrawing& draw, const Field& field, const QRectF& box, bool selected,
                                     const PageView& view) {
    QGraphicsRectItem* outline = draw.box(box, selected);
    const QString value = shown_value(field, field.asks_at_run_time() ? QString() : field.value());
    const std::vector<int> circled = circled_options(field, value).value_or(std::vector<int>{});
    const QString ink = field.marks().colour;
    const double zoom = view.zoom();
    const std::vector<MarkOption> options = field.marks().options;
    for (size_t i = 0; i < options.size(); ++i) {
        if (options[i].box.isNull()) continue;
        const bool chosen = std::find(circled.begin(), circled.end(), int(i)) != circled.end();
        const QRectF ellipse = view.to_canvas(options[i].box);
        draw.painted(ellipse.adjusted(-zoom, -zoom, zoom, zoom), [ellipse, ink, zoom, chosen](QPainter& painter) {
            paint_option_ellipse(painter, ellipse, ink, zoom, chosen);
        });
        draw.handle(ellipse.bottomRight());
    }
    return outline;
}

QGraphicsRectItem* draw_text_field(FieldDrawing& draw, const Field& field, const QString& preview, const QRectF& box,
                                   bool selected, const PageView& view, const EmbeddedFace* embedded) {
    const QPointF anchor = field_anchor(field, view);
    QGraphicsRectItem* outline = draw.box(box, selected);
    if (const std::optional<QRectF>& area = field.box()) {
        // Laid out by the fill's own function: the canvas shows its lines.
        for (const PlacedLine& line : boxed_text(field, area->size(), shown_value(field, preview), embedded).lines)
            draw_line(draw, line.text, line.size, anchor + line.origin * view.zoom(), view, embedded);
        draw.handle(box.bottomRight());
    } else {
        draw_line(draw, preview, field.fontsize(), anchor, view, embedded);
        draw.handle(box.topRight());
    }
    draw.dot(anchor);
    const std::optional<std::array<double, 4>> area = field.src_rect();
    if (field.is(FieldKind::Pickup) && area) {
        const auto& [x0, y0, x1, y1] = *area;
        draw.source_area(view.to_canvas(pdf::Rect{x0, y0, x1, y1}));
    }
    return outline;
}

}  // namespace

void FieldOverlay::redraw(const EditorModel& model, const PageView& view, FieldPreviews& previews,
                          SealPreviews& seals, QSize seal_limit) {
    for (QGraphicsItemGroup* group : groups_) delete group;  // its children with it
    groups_.clear();
    by_id_.clear();
    box_of_.clear();
    seals.ensure(model.fields);
    for (const auto& [id, field] : model.page_fields()) {
        const Drawn drawn = draw(*field, model.is_selected(id), view, previews, seals, seal_limit);
        drawn.group->setZValue(FIELD_Z + FIELD_Z_STEP * double(groups_.size()));
        scene_->addItem(drawn.group);  // complete, so the scene indexes it once
        groups_ << drawn.group;
        by_id_[id] = drawn.group;
        box_of_[id] = drawn.outline;
    }
}

void FieldOverlay::redraw_field(FieldId id, const EditorModel& model, const PageView& view, FieldPreviews& previews,
                                SealPreviews& seals, QSize seal_limit) {
    const auto group = by_id_.find(id);
    if (!model.has(id) || group == by_id_.end()) return redraw(model, view, previews, seals, seal_limit);
    const qsizetype place = groups_.indexOf(group->second);
    const Drawn drawn = draw(model.at(id), model.is_selected(id), view, previews, seals, seal_limit);
    drawn.group->setZValue(group->second->zValue());  // in its place: what covers what stays as it was
    delete group->second;
    scene_->addItem(drawn.group);
    groups_[place] = drawn.group;
    group->second = drawn.group;
    box_of_[id] = drawn.outline;
}

FieldOverlay::Drawn FieldOverlay::draw(const Field& field, bool selected, const PageView& view, FieldPreviews& previews,
                                       SealPreviews& seals, QSize seal_limit) {
    auto* group = new QGraphicsItemGroup;
    FieldDrawing draw(group);
    const QString preview = previews.preview(field);
    const QRectF box = measured_box(field, previews.width(field), view);
    QGraphicsRectItem* outline =
        field.is(FieldKind::DateSeal)     ? draw_date_seal_field(draw, field, box, selected, previews.embedded())
        : field.is(FieldKind::Image)      ? draw_image_field(draw, field, box, selected, view, seals, seal_limit)
        : field.is(FieldKind::CheckMark)  ? draw_check_field(draw, field, box, selected, view)
        : field.is(FieldKind::ChoiceMark) ? draw_choice_field(draw, field, box, selected, view)
                                          : draw_text_field(draw, field, preview, box, selected, view, previews.embedded());
    return {group, outline};
}

void FieldOverlay::restyle(const EditorModel& model) {
    for (const auto& [id, outline] : box_of_) {
        const QPen pen = FieldDrawing::outline_pen(model.selected.count(id) > 0);
        if (outline->pen() != pen) outline->setPen(pen);
    }
}

QGraphicsItemGroup* FieldOverlay::group_of(FieldId id) const {
    const auto found = by_id_.find(id);
    return found == by_id_.end() ? nullptr : found->second;
}

}  // namespace kakiro
