/*
 * Computes where fields lie on the page as displayed and moves them there. The commands share one
 * path: measure a shown box, choose a new top-left corner for it, and hand that to
 * set_shown_top_left, which maps the move back into the field's stored position. Aligning measures
 * every box before the first field moves. When the font changes, texts are measured in both fonts,
 * to find which lined up before and where they must go now.
 */
#include "editor/arrange.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "editor/field_geometry.h"
#include "engine/filling/text_runs.h"
#include "engine/records/field.h"

namespace kakiro {
namespace {

bool across(AlignMode mode) {
    return mode == AlignMode::Left || mode == AlignMode::HCenter || mode == AlignMode::Right;
}

// Starts inverted, so the first take() sets both ends whatever its values.
struct Span {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    void take(double start, double length) {
        low = std::min(low, start);
        high = std::max(high, start + length);
    }
};

}  // namespace

QRectF shown_area(const Field& field, const QRectF& area, const QTransform& to_shown) {
    // With a quarter turn, a choice's area of 20 x 10 is shown as 10 x 20. Other kinds have only
    // their corner mapped and stay 20 x 10.
    if (field.is(FieldKind::ChoiceMark)) return to_shown.mapRect(area).normalized();
    return QRectF(to_shown.map(area.topLeft()), area.size());
}

QRectF shown_box(const Field& field, const QString& preview, const QTransform& to_shown, const EmbeddedFace* embedded) {
    // A field with an area gets width 0 because measured_shown_box returns before using it, which
    // saves measuring the text.
    return measured_shown_box(field, field.area() ? 0 : written_width(preview, field.fontsize(), embedded), to_shown);
}

QRectF measured_shown_box(const Field& field, double text_width, const QTransform& to_shown) {
    const QPointF anchor = to_shown.map(field.position().value_or(QPointF(0, 0)));
    if (const std::optional<QRectF> area = field.area()) return shown_area(field, *area, to_shown);
    const double size = field.fontsize();
    // The anchor is the left end of the baseline and y grows downwards: anchor (100, 200), size 12
    // and width 50 give a box from (100, 188) to (150, 200).
    return QRectF(anchor.x(), anchor.y() - size, text_width, size);
}

void set_shown_top_left(Field& field, QPointF top_left, const QTransform& to_shown) {
    const QPointF anchor = to_shown.map(field.position().value_or(QPointF(0, 0)));
    const std::optional<QRectF> area = field.area();
    // A box's corner need not be the field's own point (a choice's options).
    const QPointF corner = area ? shown_area(field, *area, to_shown).topLeft() : anchor - QPointF(0, field.fontsize());
    // Moves the anchor by the distance the corner has to go. With anchor (100, 200) and corner
    // (100, 188), asking for (130, 188) gives anchor (130, 200). to_shown must be invertible.
    field.set_position(to_shown.inverted().map(anchor + top_left - corner));
}

QPointF kept_on_page(const QRectF& box, const QSizeF& page) {
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow. A
    // box 700 wide on a page 595 wide gets the bound 0 and starts at the left edge.
    return {std::clamp(box.left(), 0.0, std::max(0.0, page.width() - box.width())),
            std::clamp(box.top(), 0.0, std::max(0.0, page.height() - box.height()))};
}

bool inside_page(const QRectF& box, const QSizeF& page) {
    // Rounding a position to a tenth can push an edge out by up to 0.05.
    constexpr double tolerance = 0.05;
    return box.left() >= -tolerance && box.top() >= -tolerance && box.right() <= page.width() + tolerance &&
           box.bottom() <= page.height() + tolerance;
}

void align_fields(const std::vector<Field*>& chosen, AlignMode mode, const PreviewOf& preview, const QTransform& to_shown,
                  const EmbeddedFace* embedded) {
    std::vector<QRectF> boxes;
    Span span;
    for (const Field* field : chosen) {
        boxes.push_back(shown_box(*field, preview(*field), to_shown, embedded));
        const QRectF& box = boxes.back();
        across(mode) ? span.take(box.left(), box.width()) : span.take(box.top(), box.height());
    }
    const double middle = (span.low + span.high) / 2;
    for (size_t k = 0; k < chosen.size(); ++k) {
        const QRectF& box = boxes[k];
        const double length = across(mode) ? box.width() : box.height();
        // For boxes 100 to 150 and 120 to 200 the span is 100 to 200 and its middle 150. Right
        // starts them at 150 and 120, HCenter at 125 and 110. A single field is its own span and
        // stays put.
        double start = span.low;  // left, top
        if (mode == AlignMode::Right || mode == AlignMode::Bottom) start = span.high - length;
        if (mode == AlignMode::HCenter || mode == AlignMode::VCenter) start = middle - length / 2;
        const QPointF top_left = across(mode) ? QPointF(start, box.top()) : QPointF(box.left(), start);
        set_shown_top_left(*chosen[k], top_left, to_shown);
    }
}

void nudge_fields(const std::vector<Field*>& chosen, QPointF step, const PreviewOf& preview, const QTransform& to_shown,
                  const std::optional<QSizeF>& page, const EmbeddedFace* embedded) {
    for (Field* each : chosen) {
        Field& field = *each;
        const QRectF moved = shown_box(field, preview(field), to_shown, embedded).translated(step);
        // Each field stops at the edge by itself, so a group pushed against it closes up instead
        // of keeping its gaps.
        set_shown_top_left(field, page ? kept_on_page(moved, *page) : moved.topLeft(), to_shown);
    }
}

namespace {

// Texts ending (or centred) within this of each other were aligned: a
// position is kept to a tenth of a point.
constexpr double ALIGNED = 0.06;

// The groups of two or more texts among `boxes` whose `edge` agrees.
template <typename Edge>
std::vector<std::vector<size_t>> aligned_groups(const std::vector<QRectF>& boxes, const std::vector<bool>& taken, Edge edge) {
    std::vector<std::vector<size_t>> groups;
    std::vector<bool> grouped = taken;
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (grouped[i]) continue;
        std::vector<size_t> group{i};
        // Edges are compared with the first member's and not with the last one added, so small
        // differences do not add up: of 100, 100.05 and 100.1, the third stays out.
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (!grouped[j] && std::abs(edge(boxes[i]) - edge(boxes[j])) <= ALIGNED) group.push_back(j);
        if (group.size() < 2) continue;
        for (const size_t k : group) grouped[k] = true;
        groups.push_back(std::move(group));
    }
    return groups;
}

}  // namespace

int keep_aligned(const std::vector<Field*>& chosen, const PreviewOf& preview, const QTransform& to_shown,
                 const EmbeddedFace* before, const EmbeddedFace* after) {
    std::vector<Field*> texts;
    std::vector<QRectF> boxes;
    for (Field* field : chosen) {
        // Boxes are skipped, since their size does not depend on the font.
        if (field->is_box()) continue;
        texts.push_back(field);
        boxes.push_back(shown_box(*field, preview(*field), to_shown, before));
    }
    int moved = 0;
    const auto realign = [&](const std::vector<std::vector<size_t>>& groups, auto place) {
        for (const auto& group : groups) {
            for (const size_t k : group) {
                Field& field = *texts[k];
                const QRectF now = shown_box(field, preview(field), to_shown, after);
                // The target comes from the old box of the group's first text, so all members get
                // the same edge: an old right edge of 200 and a new width of 60 give left 140.
                const double left = place(boxes[group.front()], now.width());
                // A text already in place is neither counted nor written back, which would round
                // its position again.
                if (std::abs(left - now.left()) < 0.01) continue;
                set_shown_top_left(field, QPointF(left, now.top()), to_shown);
                ++moved;
            }
        }
    };
    const auto right_groups = aligned_groups(boxes, std::vector<bool>(boxes.size(), false), [](const QRectF& b) { return b.right(); });
    // Texts that share a right edge are kept out of the centre groups; otherwise the second
    // realign would undo the first.
    std::vector<bool> in_right(boxes.size(), false);
    for (const auto& group : right_groups)
        for (const size_t k : group) in_right[k] = true;
    const auto centre_groups = aligned_groups(boxes, in_right, [](const QRectF& b) { return b.center().x(); });
    // A group keeps the edge, or the centre, it had.
    realign(right_groups, [](const QRectF& was, double width) { return was.right() - width; });
    realign(centre_groups, [](const QRectF& was, double width) { return was.center().x() - width / 2; });
    return moved;
}

std::optional<int> size_from_text(const QString& text) {
    bool ok = false;
    const double size = text.trimmed().toDouble(&ok);
    if (!ok || std::isnan(size)) return std::nullopt;
    // Clamped before the cast, as a huge or infinite value does not fit an int: "12.9" gives 12,
    // "3" gives 6 and "1e9" gives 48.
    return static_cast<int>(std::clamp(std::trunc(size), double(MIN_FONT_SIZE), double(MAX_FONT_SIZE)));
}

}  // namespace kakiro
