#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>
#include <set>
#include <variant>
#include <vector>

#include "editor/snapping.h"
#include "editor/editor_model.h"
#include "editor/undo_history.h"
#include "engine/records/field.h"

namespace kakiro {

class EditorSession;
class FieldPreviews;
class PageView;

// What the pointer is doing on the page; exactly one at a time. The order
// is that of EditorInteraction's gestures.
enum class InteractionState {
    Idle,
    Moving,        // a field follows the pointer
    Resizing,      // a field's handle follows the pointer
    PickWaiting,   // a pickup record waits for its source area
    PickDragging,  // the source area's rubber band follows the pointer
    Pressing,      // pressed on empty paper: a click adds a field, a drag selects
    Selecting,     // the selection's rubber band follows the pointer
};

// What a pointer event asks of the view.
enum class PointerEffect {
    None,
    AddField,      // a click on empty paper: add a field at pressed_at()
    FieldMoved,    // the dragged field's items follow it (moved_by())
    FieldResized,  // the dragged field changed its size
    BandChanged,   // the rubber band changed
    Ended,         // a gesture ended without a change of the fields
};

// The pointer interaction of the editor, without widgets: press, move and
// release in canvas pixels, turned into page points by the page view. The
// state and the data only it has are one value, changed in go() alone. A drag keeps its offset in page
// points and changes its field live; end() takes that change back, so the
// session ends every interaction before it changes the fields. Moves and
// resizes stop at the edges of the shown page.
class EditorInteraction {
public:
    EditorInteraction(EditorSession& session, const PageView& view, FieldPreviews& previews);

    InteractionState state() const { return static_cast<InteractionState>(gesture_.index()); }
    bool picking() const { return state() == InteractionState::PickWaiting || state() == InteractionState::PickDragging; }
    // The field being moved or resized.
    std::optional<FieldId> dragged() const;
    // How far the moved field's anchor is from where it was at the press,
    // in canvas pixels.
    QPointF moved_by() const;
    // The rubber band of a pick or of a selection, in canvas pixels.
    std::optional<QRectF> band() const;
    // Where the last press on empty paper was, in canvas pixels.
    QPointF pressed_at() const { return pressed_at_; }

    // `toggle`: Shift or Ctrl held (a selecting drag then adds to the
    // selection).
    PointerEffect press(QPointF at, bool toggle);
    // `snap`: a moved field snaps to the other fields' edges, centres and
    // baselines (Alt held turns it off).
    PointerEffect move(QPointF at, bool snap = true);
    // The lines the moved field snapped to, on the shown page in points.
    std::optional<double> guide_x() const { return guide_x_; }
    std::optional<double> guide_y() const { return guide_y_; }
    PointerEffect release(QPointF at);

    // A pickup record waits for its source area, a choice for the area of
    // each option without one, in turn; once dragged, it is appended, or
    // put in place of the record now at `replace` (appended when that field
    // is gone by then).
    void begin_pick(Field field, std::optional<FieldId> replace);
    // The option whose area a waiting choice asks for; empty otherwise.
    QString option_asked() const;
    // The areas a waiting choice's options were given so far, in page points.
    std::vector<QRectF> options_placed() const;
    // Ends whatever is in progress: a drag's live change is taken back, a
    // waiting record dropped. Returns whether anything was in progress.
    bool end();
    // The view changed under the pointer (a zoom): a drag ends as end()
    // does, a rubber band is dropped but the record keeps waiting.
    bool end_gesture();

private:
    struct Drag {
        FieldId id{};
        Snapshot pre;          // the session at the press
        QPointF offset;        // the anchor minus the pressed point, in page points
        QPointF start_anchor;  // the anchor at the press, in canvas pixels
        SnapLines lines;       // the other fields', which stay put while it moves
        std::optional<size_t> option;  // a choice's option whose ellipse is resized
    };
    struct Select {
        QPointF end;             // canvas pixels; the start is pressed_at_
        bool adding = false;     // Ctrl or Shift held at the press
        std::set<FieldId> kept;  // the selection then, kept when adding
    };
    struct Pick {
        Field field;
        std::optional<FieldId> replace;
        QPointF start;  // page points
        QPointF end;
    };

    // One gesture per state, in InteractionState's order.
    struct Idle {};
    struct Moving {
        Drag drag;
    };
    struct Resizing {
        Drag drag;
    };
    struct PickWaiting {
        Pick pick;
    };
    struct PickDragging {
        Pick pick;
    };
    struct Pressing {
        Select select;
    };
    struct Selecting {
        Select select;
    };
    using Gesture = std::variant<Idle, Moving, Resizing, PickWaiting, PickDragging, Pressing, Selecting>;
    static_assert(std::variant_size_v<Gesture> == static_cast<size_t>(InteractionState::Selecting) + 1,
                  "a gesture per state");

    void go(Gesture next);
    // The data of the gesture in progress, when it has that kind.
    Drag* drag();
    const Drag* drag() const;
    Pick* pick();
    const Pick* pick() const;
    Select* band_select();
    const Select* band_select() const;
    void start_drag(FieldId id, QPointF at, InteractionState mode);
    const Field& dragged_field() const;
    Field& dragged_field();
    PointerEffect follow(QPointF at);
    void snap_moved(Field& field);
    SnapLines snap_lines(FieldId moving) const;
    void resize_image(Field& field, QPointF at);
    void resize_box(Field& field, QPointF at);
    void resize_option(Field& field, size_t option, QPointF at);
    void resize_text(Field& field, QPointF at);
    bool on_page(const Field& field);
    PointerEffect finish_pick();
    PointerEffect follow_band(QPointF at);

    EditorSession& session_;
    const PageView& view_;
    FieldPreviews& previews_;
    Gesture gesture_;
    QPointF pressed_at_;
    bool snap_ = true;
    std::optional<double> guide_x_;
    std::optional<double> guide_y_;
};

}  // namespace kakiro
