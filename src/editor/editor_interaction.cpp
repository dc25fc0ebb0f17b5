#include "editor/editor_interaction.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "editor/arrange.h"
#include "editor/editor_session.h"
#include "editor/field_geometry.h"
#include "editor/field_preview.h"
#include "editor/hit_tests.h"
#include "editor/page_view.h"
#include "editor/snapping.h"
#include "engine/detection/signature_words.h"
#include "engine/records/field.h"

namespace kakiro {
namespace {

constexpr double MIN_SEAL_WIDTH = 10;
constexpr double MIN_BOX_SIDE = 4;  // points: a box or an ellipse no smaller
constexpr double MIN_PICK_PIXELS = 4;
constexpr double SELECT_DRAG_PIXELS = 4;
constexpr double SNAP_PIXELS = 4;  // how near a line a moved field snaps to it  // a press on paper that moves this far selects instead of adding

// A text's baseline on the shown page; a seal has none.
std::optional<double> shown_baseline(const Field& field, const QTransform& to_shown) {
    if (field.is_box()) return std::nullopt;
    return to_shown.map(field.position().value_or(QPointF())).y();
}

}  // namespace

EditorInteraction::EditorInteraction(EditorSession& session, const PageView& view, FieldPreviews& previews)
    : session_(session), view_(view), previews_(previews) {}

void EditorInteraction::go(Gesture next) {
    gesture_ = std::move(next);
    if (state() != InteractionState::Moving) guide_x_ = guide_y_ = std::nullopt;
}

EditorInteraction::Drag* EditorInteraction::drag() {
    return const_cast<Drag*>(std::as_const(*this).drag());
}

const EditorInteraction::Drag* EditorInteraction::drag() const {
    if (const auto* moving = std::get_if<Moving>(&gesture_)) return &moving->drag;
    if (const auto* resizing = std::get_if<Resizing>(&gesture_)) return &resizing->drag;
    return nullptr;
}

EditorInteraction::Pick* EditorInteraction::pick() {
    return const_cast<Pick*>(std::as_const(*this).pick());
}

const EditorInteraction::Pick* EditorInteraction::pick() const {
    if (const auto* waiting = std::get_if<PickWaiting>(&gesture_)) return &waiting->pick;
    if (const auto* dragging = std::get_if<PickDragging>(&gesture_)) return &dragging->pick;
    return nullptr;
}

EditorInteraction::Select* EditorInteraction::band_select() {
    return const_cast<Select*>(std::as_const(*this).band_select());
}

const EditorInteraction::Select* EditorInteraction::band_select() const {
    if (const auto* pressing = std::get_if<Pressing>(&gesture_)) return &pressing->select;
    if (const auto* selecting = std::get_if<Selecting>(&gesture_)) return &selecting->select;
    return nullptr;
}

std::optional<FieldId> EditorInteraction::dragged() const {
    if (!drag()) return std::nullopt;
    return drag()->id;
}

QPointF EditorInteraction::moved_by() const {
    if (!drag()) return {};
    return field_anchor(dragged_field(), view_) - drag()->start_anchor;
}

std::optional<QRectF> EditorInteraction::band() const {
    if (state() == InteractionState::Selecting) return QRectF(pressed_at_, band_select()->end).normalized();
    if (state() != InteractionState::PickDragging) return std::nullopt;
    return QRectF(view_.to_canvas(pick()->start), view_.to_canvas(pick()->end)).normalized();
}

PointerEffect EditorInteraction::press(QPointF at, bool toggle) {
    if (auto* waiting = std::get_if<PickWaiting>(&gesture_)) {
        Pick pick = std::move(waiting->pick);
        pick.start = pick.end = view_.to_page(at);
        go(PickDragging{std::move(pick)});
        return PointerEffect::BandChanged;
    }
    if (state() != InteractionState::Idle) return PointerEffect::None;
    const EditorModel& model = session_.model();
    const std::optional<ResizeHandle> handle = resize_handle_at(model, view_, previews_, at);
    const std::optional<FieldId> field = field_at(model, view_, previews_, at);
    if (toggle && (field || handle)) {
        session_.toggle(field ? *field : handle->field);
        return PointerEffect::None;
    }
    if (!toggle && handle) {
        start_drag(handle->field, at, InteractionState::Resizing);
        drag()->option = handle->option;
        return PointerEffect::None;
    }
    if (!toggle && field) {
        start_drag(*field, at, InteractionState::Moving);
        return PointerEffect::None;
    }
    pressed_at_ = at;
    go(Pressing{Select{at, toggle, toggle ? model.selected : std::set<FieldId>{}}});
    return PointerEffect::None;
}

void EditorInteraction::start_drag(FieldId id, QPointF at, InteractionState mode) {
    session_.select({id});
    const Field& field = session_.model().at(id);
    const QPointF anchor = field.position().value_or(QPointF(0, 0));
    Drag drag{id, session_.snapshot(), anchor - view_.to_page(at), field_anchor(field, view_),
              mode == InteractionState::Moving ? snap_lines(id) : SnapLines{}, std::nullopt};
    if (mode == InteractionState::Moving)
        go(Moving{std::move(drag)});
    else
        go(Resizing{std::move(drag)});
}

// The session ends every drag before it adds or removes a field, so the
// dragged one is always there.
const Field& EditorInteraction::dragged_field() const {
    return session_.model().at(drag()->id);
}

Field& EditorInteraction::dragged_field() {
    return session_.live_model().at(drag()->id);
}

PointerEffect EditorInteraction::move(QPointF at, bool snap) {
    snap_ = snap;
    switch (state()) {
    case InteractionState::PickDragging:
        pick()->end = view_.to_page(at);
        return PointerEffect::BandChanged;
    case InteractionState::Moving:
    case InteractionState::Resizing:
        return follow(at);
    case InteractionState::Pressing:
    case InteractionState::Selecting:
        return follow_band(at);
    default:
        return PointerEffect::None;
    }
}

// Past a few pixels a press on paper becomes a selecting band; the fields
// it touches are selected as it goes (with the earlier ones when adding).
PointerEffect EditorInteraction::follow_band(QPointF at) {
    band_select()->end = at;
    if (auto* pressing = std::get_if<Pressing>(&gesture_)) {
        const QPointF moved = at - pressed_at_;
        if (std::abs(moved.x()) < SELECT_DRAG_PIXELS && std::abs(moved.y()) < SELECT_DRAG_PIXELS)
            return PointerEffect::None;
        go(Selecting{std::move(pressing->select)});
    }
    std::set<FieldId> chosen = band_select()->kept;
    chosen.merge(fields_touching(session_.model(), view_, previews_, *band()));
    session_.select(std::move(chosen));
    return PointerEffect::BandChanged;
}

// The field goes where the pointer says, as far as the page allows.
PointerEffect EditorInteraction::follow(QPointF at) {
    Field& field = dragged_field();
    if (state() == InteractionState::Resizing) {
        const Field before = field;
        if (drag()->option)
            resize_option(field, *drag()->option, at);
        else if (field.is_seal())
            resize_image(field, at);
        else if (field.is_box())
            resize_box(field, at);
        else
            resize_text(field, at);
        return field != before ? PointerEffect::FieldResized : PointerEffect::None;
    }
    const Field before = field;
    const QTransform& to_shown = view_.to_shown();
    field.set_position(view_.to_page(at) + drag()->offset);
    snap_moved(field);
    if (const std::optional<QSizeF>& page = view_.shown_size()) {
        const QRectF box = measured_shown_box(field, previews_.width(field), to_shown);
        set_shown_top_left(field, kept_on_page(box, *page), to_shown);
    }
    return field == before ? PointerEffect::None : PointerEffect::FieldMoved;
}

SnapLines EditorInteraction::snap_lines(FieldId moving) const {
    const QTransform& to_shown = view_.to_shown();
    SnapLines lines;
    for (const auto& [id, other] : session_.model().page_fields()) {
        if (id != moving) lines.add(measured_shown_box(*other, previews_.width(*other), to_shown), shown_baseline(*other, to_shown));
    }
    return lines;
}

// The moved field's edges, centre or baseline onto the other fields' of the
// page, within a few pixels at any zoom.
void EditorInteraction::snap_moved(Field& field) {
    guide_x_ = guide_y_ = std::nullopt;
    if (!snap_) return;
    const QTransform& to_shown = view_.to_shown();
    const QRectF box = measured_shown_box(field, previews_.width(field), to_shown);
    const Snap snap = snap_box(box, shown_baseline(field, to_shown), drag()->lines, SNAP_PIXELS / view_.zoom());
    guide_x_ = snap.guide_x;
    guide_y_ = snap.guide_y;
    if (!snap.shift.isNull()) set_shown_top_left(field, box.topLeft() + snap.shift, to_shown);
}

// Along the shown page's x axis from the seal's top-left corner, keeping
// its proportions and the page's edges.
void EditorInteraction::resize_image(Field& field, QPointF at) {
    const double ratio = field.w() != 0 ? field.h() / field.w() : 1.0;
    double width = (at.x() - field_anchor(field, view_).x()) / view_.zoom();
    if (const std::optional<QSizeF>& page = view_.shown_size()) {
        const QRectF box = shown_box(field, {}, view_.to_shown());
        width = std::min({width, page->width() - box.left(), (page->height() - box.top()) / ratio});
    }
    width = std::max(MIN_SEAL_WIDTH, width);
    if (field.is(FieldKind::DateSeal))
        field.set_seal_diameter(width);
    else
        field.set_size(width, width * ratio);
}

// A box's bottom-right corner under the pointer, within the page.
void EditorInteraction::resize_box(Field& field, QPointF at) {
    const QPointF corner = view_.to_shown().map(field.position().value_or(QPointF(0, 0)));
    QPointF far = view_.to_shown().map(view_.to_page(at));
    if (const std::optional<QSizeF>& page = view_.shown_size()) far = QPointF(std::min(far.x(), page->width()), std::min(far.y(), page->height()));
    field.set_box_size(QSizeF(std::max(MIN_BOX_SIDE, far.x() - corner.x()), std::max(MIN_BOX_SIDE, far.y() - corner.y())));
}

// An option's ellipse, its top-left corner kept, its bottom-right under the pointer.
void EditorInteraction::resize_option(Field& field, size_t option, QPointF at) {
    const std::vector<MarkOption> options = field.marks().options;
    if (option >= options.size() || options[option].box.isNull()) return;
    // Sized on the page as shown, whichever way the page is turned.
    const QTransform& to_shown = view_.to_shown();
    const QPointF corner = to_shown.mapRect(options[option].box).normalized().topLeft();
    const QPointF far = to_shown.map(view_.to_page(at));
    const QRectF shown(corner, QSizeF(std::max(MIN_BOX_SIDE, far.x() - corner.x()), std::max(MIN_BOX_SIDE, far.y() - corner.y())));
    field.set_option_box(option, to_shown.inverted().mapRect(shown).normalized());
}

// The size whose box top (1.05 em above the baseline, 3 pixels spare)
// lies under the pointer, as large as the page's edges allow.
void EditorInteraction::resize_text(Field& field, QPointF at) {
    const double pixels = (field_anchor(field, view_).y() - at.y() - 3) / 1.05;
    int size = std::clamp(round_half_even(pixels / view_.zoom()), MIN_FONT_SIZE, MAX_FONT_SIZE);
    Field trial = field;
    for (; size > MIN_FONT_SIZE; --size) {
        trial.set_fontsize(size);
        if (on_page(trial)) break;
    }
    if (size != field.fontsize()) field.set_fontsize(size);
}

bool EditorInteraction::on_page(const Field& field) {
    const std::optional<QSizeF>& page = view_.shown_size();
    if (!page) return true;
    return inside_page(measured_shown_box(field, previews_.width(field), view_.to_shown()), *page);
}

PointerEffect EditorInteraction::release(QPointF at) {
    switch (state()) {
    case InteractionState::Pressing: {
        // A click: on paper it adds a field, with Ctrl or Shift it does nothing.
        const bool adding = band_select()->adding;
        go(Idle{});
        return adding ? PointerEffect::None : PointerEffect::AddField;
    }
    case InteractionState::Selecting:
        follow_band(at);
        go(Idle{});
        return PointerEffect::Ended;
    case InteractionState::PickDragging:
        pick()->end = view_.to_page(at);
        return finish_pick();
    case InteractionState::Moving:
    case InteractionState::Resizing: {
        if (state() == InteractionState::Moving) follow(at);  // the release point decides
        Snapshot before = std::move(drag()->pre);
        const FieldId dragged_id = drag()->id;
        go(Idle{});
        session_.commit(std::move(before), dragged_id);
        return PointerEffect::Ended;
    }
    default:
        return PointerEffect::None;
    }
}

QString EditorInteraction::option_asked() const {
    const Pick* waiting = pick();
    if (!waiting) return {};
    const auto options = waiting->field.unplaced_options();
    return options.empty() ? QString() : options.front().second;
}

std::vector<QRectF> EditorInteraction::options_placed() const {
    std::vector<QRectF> placed;
    if (const Pick* waiting = pick()) {
        for (const MarkOption& option : waiting->field.marks().options)
            if (!option.box.isNull()) placed.push_back(option.box);
    }
    return placed;
}

// A band under 4 pixels either way drops the waiting record; any other
// becomes its source area, in page points, or the area of the choice's
// option asked for (the next option is asked for then, the record kept).
PointerEffect EditorInteraction::finish_pick() {
    const QRectF area = *band();
    Pick pick = std::move(*this->pick());
    go(Idle{});
    if (area.width() < MIN_PICK_PIXELS || area.height() < MIN_PICK_PIXELS) return PointerEffect::Ended;
    if (const auto options = pick.field.unplaced_options(); !options.empty()) {
        pick.field.set_option_box(options.front().first, QRectF(pick.start, pick.end).normalized());
        if (options.size() > 1) {
            go(PickWaiting{std::move(pick)});
            return PointerEffect::BandChanged;
        }
        // The field's corner is that of its options together.
        pick.field.set_corner(pick.field.area()->topLeft());
    } else {
        pick.field.set_src_rect(pick.start, pick.end);
    }
    session_.edit([&pick](EditorModel& model) {
        if (pick.replace && model.has(*pick.replace))
            model.replace(*pick.replace, pick.field);
        else
            model.append(pick.field);
    });
    return PointerEffect::Ended;
}

void EditorInteraction::begin_pick(Field field, std::optional<FieldId> replace) {
    end();
    go(PickWaiting{Pick{std::move(field), replace, {}, {}}});
}

bool EditorInteraction::end() {
    if (state() == InteractionState::Idle) return false;
    if (const Drag* d = drag()) session_.live_model().fields = d->pre.fields;  // the same fields, so the same identities
    go(Idle{});
    return true;
}

bool EditorInteraction::end_gesture() {
    if (auto* dragging = std::get_if<PickDragging>(&gesture_)) {
        go(PickWaiting{std::move(dragging->pick)});  // the record keeps waiting
        return true;
    }
    if (state() == InteractionState::PickWaiting) return false;
    return end();
}

}  // namespace kakiro
