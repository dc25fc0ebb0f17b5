// EditorTab: editing fields on the canvas (select, move, resize, add, edit,
// pick a source area), the selection in step with the list, and undo.

#include <QGraphicsItemGroup>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QListWidget>
#include <QPushButton>
#include <QKeyEvent>
#include <QSpinBox>

#include <algorithm>

#include "editor/arrange.h"
#include "editor/editor_tab.h"
#include "editor/field_dialog_factory.h"
#include "editor/field_geometry.h"
#include "editor/field_panel.h"
#include "editor/hit_tests.h"
#include "engine/detection/signature_words.h"
#include "engine/records/field_record.h"
#include "engine/records/vocabulary.h"
#include "shell/colours.h"
#include "shell/dialogs.h"

namespace kakiro {
namespace {

// In page points: the pointer distance is divided by the zoom before it is compared.
constexpr double MIN_SEAL_WIDTH = 10;
// In canvas pixels, so the smallest accepted drag feels the same at every zoom.
constexpr double MIN_PICK_PIXELS = 4;
constexpr double RUBBER_BAND_Z = 2;

bool is_image(const Json& field) {
    return field_type(field) == QLatin1String("image");
}

}  // namespace

void EditorTab::connect_editing() {
    connect(canvas, &EditorCanvas::pressed, this, [this](QPointF at, Qt::KeyboardModifiers m) { on_press(at, m); });
    connect(canvas, &EditorCanvas::dragged, this, [this](QPointF at) { on_drag(at); });
    connect(canvas, &EditorCanvas::released, this, [this](QPointF at) { on_release(at); });
    connect(canvas, &EditorCanvas::double_clicked, this, [this](QPointF at) { on_double(at); });
    connect(canvas, &EditorCanvas::hovered, this, [this](QPointF at) { on_hover(at); });
    connect(canvas, &EditorCanvas::right_clicked, this, [this] { cancel_pick(); });
    connect(canvas, &EditorCanvas::escaped, this, [this] { cancel_pick(); });
    connect(panel->btn_undo, &QPushButton::clicked, this, [this] { undo(); });
    connect(panel->btn_redo, &QPushButton::clicked, this, [this] { redo(); });
    connect(panel->btn_edit, &QPushButton::clicked, this, [this] { edit_selected(); });
    connect(panel->flist, &QListWidget::itemDoubleClicked, this, [this] { edit_selected(); });
    connect(canvas, &EditorCanvas::key_command, this, [this](EditorKey key) { run_key(key); });
    // Key presses in the list reach eventFilter() before the list handles them itself.
    panel->flist->installEventFilter(this);
}

// The editing keys on the field list, as the canvas has them; in the name
// entry and the size box they keep their meaning for the text.
bool EditorTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched != panel->flist || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const std::optional<EditorKey> key = editor_key(*static_cast<QKeyEvent*>(event));
    // Returning false hands keys that are no editing command, such as those that move through the
    // list, back to the list.
    if (!key) return false;
    run_key(*key);
    return true;
}

void EditorTab::run_key(EditorKey key) {
    switch (key) {
    case EditorKey::Undo: return undo();
    case EditorKey::Redo: return redo();
    case EditorKey::Delete: return del_field();
    case EditorKey::Up: return nudge(0, -MOVE_STEP);
    case EditorKey::Down: return nudge(0, MOVE_STEP);
    case EditorKey::Left: return nudge(-MOVE_STEP, 0);
    case EditorKey::Right: return nudge(MOVE_STEP, 0);
    case EditorKey::Save: return save_template();
    }
}

// ---- Pointer ---------------------------------------------------------

void EditorTab::on_press(QPointF at, Qt::KeyboardModifiers modifiers) {
    if (!doc_) {
        dialogs().show_info(this, QStringLiteral("Kakiro"), QStringLiteral("先にPDFを開いてください。"));
        return;
    }
    // While a pick waits, every press starts its rectangle afresh, whatever the modifiers, and no
    // field can be selected or dragged.
    if (pending_pick_) {
        pick_start_ = at;
        // Deleting a graphics item also takes it out of its scene, so a rectangle left from an
        // earlier press disappears.
        delete pick_item_;
        pick_item_ = scene_->addRect(QRectF(at, at));
        QPen pen(colour::BLUE, 2);
        // Dash lengths count in pen widths: with a pen of 2, dashes and gaps are 4 pixels each.
        pen.setDashPattern({2, 2});
        pick_item_->setPen(pen);
        pick_item_->setZValue(RUBBER_BAND_Z);
        return;
    }
    // Handle and field can both lie under the pointer. A plain press prefers the handle, so
    // resizing wins over moving; with Shift or Ctrl the field wins, since only its selection is
    // toggled.
    const std::optional<int> handle = resize_handle_at(model_, view_, previews_, at);
    const std::optional<int> field = field_at(model_, view_, previews_, at);
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) {
        if (const std::optional<int> hit = field ? field : handle) toggle_in_list(*hit);
        return;
    }
    if (handle) return start_drag(*handle, true, at);
    if (field) return start_drag(*field, false, at);
    add_field_at(at);
}

void EditorTab::start_drag(int idx, bool resize, QPointF at) {
    const Json& field = model_.fields.at(static_cast<size_t>(idx));
    // Keeps a copy of all fields from before the drag for the undo step, and the offset from
    // pointer to anchor. With the anchor at (100, 50) and a press at (110, 45) the offset is (-10,
    // 5), so a release at (160, 45) puts the anchor at (150, 50) and the field does not jump to
    // the pointer.
    drag_ = Drag{idx, resize, false, model_.fields, at, field_anchor(field, view_) - at};
    canvas->viewport()->setCursor(resize ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
    select_in_list(idx);
}

void EditorTab::on_drag(QPointF at) {
    if (pending_pick_ && pick_item_ && pick_start_) {
        pick_item_->setRect(QRectF(*pick_start_, at).normalized());
        return;
    }
    if (!drag_) return;
    Json& field = model_.fields.at(static_cast<size_t>(drag_->idx));
    // Resizing writes to the record at every motion; moving, further down, shifts only the drawn
    // items.
    if (drag_->resize) {
        is_image(field) ? resize_image(field, at) : resize_text(field, at);
        return;
    }
    const QPointF step = at - drag_->last;
    if (step.isNull()) return;
    // The items travel; the record changes only at the release.
    if (QGraphicsItemGroup* group = overlay_.group_of(drag_->idx)) group->moveBy(step.x(), step.y());
    // Each step is measured from the previous motion, because moveBy() adds to where the group
    // already is.
    drag_->last = at;
    drag_->moved = true;
}

// Along the shown page's x axis, from the seal's top-left corner, keeping
// the box's proportions.
void EditorTab::resize_image(Json& field, QPointF at) {
    const double z = view_.zoom();
    // At zoom 1.5, an anchor at x 100 and the pointer at 190 give 60 points. A pointer left of the
    // anchor gives the minimum width.
    const double width = std::max(MIN_SEAL_WIDTH, (at.x() - field_anchor(field, view_).x()) / z);
    const double w = number_member(field, "w", 0);
    // A box of 60 x 30 has ratio 0.5, so a width of 90 gets height 45. A missing or zero width
    // would divide by zero and is treated as a square.
    const double ratio = w != 0 ? field_h(field) / w : 1.0;
    set_field_size(field, width, width * ratio);
    drag_->moved = true;
    redraw_fields();
}

// The size whose box top (1.05 em above the baseline, 3 pixels spare)
// lies under the pointer.
void EditorTab::resize_text(Json& field, QPointF at) {
    // With the baseline at y 200 and the pointer at 155, (45 - 3) / 1.05 is 40 pixels, which at
    // zoom 2 is size 20.
    const double pixels = (field_anchor(field, view_).y() - at.y() - 3) / 1.05;
    const int size = std::clamp(round_half_even(pixels / view_.zoom()), MIN_FONT_SIZE, MAX_FONT_SIZE);
    // Most motions do not reach the next whole size. Returning here saves a redraw, and a drag
    // that never changes the size stays unmoved and leaves no undo step.
    if (size == field_fontsize(field)) return;
    field["fontsize"] = size;
    drag_->moved = true;
    panel->size_spin->setValue(size);
    redraw_fields();
}

void EditorTab::on_release(QPointF at) {
    // Without a start point there is no rectangle yet, as when the release belongs to a press made
    // before the pick began.
    if (pending_pick_ && pick_start_) return finish_pick(at);
    if (drag_) end_drag(at);
}

void EditorTab::end_drag(QPointF at) {
    // Copied out before the reset, since the steps below still need its snapshot and offset.
    const Drag drag = *drag_;
    drag_.reset();
    canvas->viewport()->setCursor(Qt::IBeamCursor);
    // A plain click also starts a drag; it has selected the field and must not record an undo
    // step.
    if (!drag.moved) return;
    // Commits the snapshot from the start, not the present fields, which a resize has already
    // altered. The whole drag is thus one undo step.
    history_.commit(drag.pre);
    update_undo_buttons();
    // The release point decides where a moved field lands.
    if (!drag.resize) set_field_position(model_.fields.at(static_cast<size_t>(drag.idx)), view_.to_page(at + drag.off));
    rebuild_list();
    select_in_list(drag.idx);  // which redraws
}

void EditorTab::on_double(QPointF at) {
    if (!doc_) return;
    const std::optional<int> idx = field_at(model_, view_, previews_, at);
    if (!idx) return;
    // The dialog takes over from here, so a drag still open must not be applied by a later
    // release.
    drag_.reset();
    edit_field(*idx);
}

void EditorTab::on_hover(QPointF at) {
    // Drag and pick set their own cursor, which hovering must not replace.
    if (!doc_ || drag_ || pending_pick_) return;
    Qt::CursorShape shape = Qt::IBeamCursor;
    // Tested in the same order as a plain press, so the cursor shows what a press would do.
    if (resize_handle_at(model_, view_, previews_, at))
        shape = Qt::SizeFDiagCursor;
    else if (field_at(model_, view_, previews_, at))
        shape = Qt::PointingHandCursor;
    canvas->viewport()->setCursor(shape);
}

// ---- Adding and editing ----------------------------------------------

void EditorTab::add_field_at(QPointF at) {
    const FieldDialogOutcome outcome = run_field_dialog(this, nullptr);
    if (outcome.action != QLatin1String("ok") || !outcome.result) return;
    Json field = *outcome.result;
    // A message from the dialog to the editor, not part of the record, so it is not stored.
    field.erase("_repick");
    field["page"] = model_.page_index;
    set_field_position(field, view_.to_page(at));
    // A pickup field needs a source area first. It joins the fields only when the pick is
    // finished; nullopt means it is appended.
    if (field_type(field) == QLatin1String("pickup")) return begin_pick(field, std::nullopt);
    push_undo();
    model_.fields.push_back(field);
    refresh_list();
}

void EditorTab::edit_field(int idx) {
    // A copy, so the old values stay available below whatever happens to the list.
    const Json old = model_.fields.at(static_cast<size_t>(idx));
    const FieldDialogOutcome outcome = run_field_dialog(this, &old);
    if (outcome.action == QLatin1String("delete")) {
        push_undo();
        model_.fields.erase(model_.fields.begin() + idx);
        refresh_list();
        return;
    }
    if (outcome.action != QLatin1String("ok") || !outcome.result) return;
    // The new record takes only its place from the old one.
    Json field = *outcome.result;
    const bool pickup = field_type(field) == QLatin1String("pickup");
    // If the dialog's result has no source area, the old one is carried over and the user need not
    // draw it again.
    if (pickup && !field.contains("src_rect") && old.contains("src_rect")) field["src_rect"] = old.at("src_rect");
    // erase() returns how many keys it removed, so the presence of the key is what counts, not its
    // value.
    const bool repick = field.erase("_repick") > 0;
    field["page"] = old.contains("page") ? old.at("page") : Json(model_.page_index);
    for (const char* key : {"x", "y"}) {
        if (old.contains(key)) field[key] = old.at(key);
    }
    // The list keeps the old record until the new area is drawn, so cancelling the pick leaves the
    // field as it was.
    if (pickup && (repick || !field_src_rect(field))) {
        field.erase("src_rect");
        return begin_pick(field, idx);
    }
    push_undo();
    model_.fields.at(static_cast<size_t>(idx)) = field;
    refresh_list();
}

void EditorTab::edit_selected() {
    const QList<QListWidgetItem*> chosen = panel->flist->selectedItems();
    if (chosen.isEmpty()) return;
    // Starts one past the last row and takes the minimum, so with several rows selected the
    // topmost is edited.
    int top = panel->flist->count();
    for (const QListWidgetItem* item : chosen) top = std::min(top, panel->flist->row(item));
    edit_field(row_map_.at(static_cast<size_t>(top)));
}

// ---- Pick mode -------------------------------------------------------

void EditorTab::begin_pick(const Json& field, std::optional<int> replace) {
    pending_pick_ = Pick{field, replace};
    // Clears what an earlier pick left, so that a release before the next press finishes nothing.
    pick_start_.reset();
    delete pick_item_;
    pick_item_ = nullptr;
    canvas->viewport()->setCursor(Qt::CrossCursor);
    dialogs().show_info(this, QStringLiteral("転記元の選択"),
                        QStringLiteral("転記元の範囲をドラッグで囲んでください。\n（やり直したいときは右クリックでキャンセル）"));
}

void EditorTab::finish_pick(QPointF at) {
    const QRectF area = QRectF(*pick_start_, at).normalized();
    // Either side being too short cancels the whole pick: a drag of 3 x 50 pixels counts as a
    // slip, and a plain click as 0 x 0.
    if (area.width() < MIN_PICK_PIXELS || area.height() < MIN_PICK_PIXELS) return cancel_pick();
    // Copied because clear_pick() empties the pending one, and because the source area is added to
    // it here.
    Pick pick = *pending_pick_;
    const pdf::Rect source = view_.to_page(area);
    set_field_src_rect(pick.field, QPointF(source.x0, source.y0), QPointF(source.x1, source.y1));
    push_undo();
    if (pick.replace)
        model_.fields.at(static_cast<size_t>(*pick.replace)) = pick.field;
    else
        model_.fields.push_back(pick.field);
    // Pick mode ends before the list is refreshed, so the redraw no longer finds a pick waiting.
    clear_pick();
    refresh_list();
}

void EditorTab::cancel_pick() {
    // A right click outside pick mode comes here too and does nothing.
    if (!pending_pick_) return;
    clear_pick();
    redraw_fields();
}

void EditorTab::clear_pick() {
    delete pick_item_;
    pick_item_ = nullptr;
    pick_start_.reset();
    // The cursor is reset only if a pick was waiting, so this test must come before the pick is
    // dropped. Calling this with no pick is harmless.
    if (pending_pick_) canvas->viewport()->setCursor(Qt::IBeamCursor);
    pending_pick_.reset();
}

// ---- Selection -------------------------------------------------------

std::optional<int> EditorTab::row_of(int idx) const {
    // The reverse of row_map_: if it holds {4, 7, 2}, field 7 is on row 1. A field that is not
    // listed has no row.
    const auto it = std::find(row_map_.begin(), row_map_.end(), idx);
    if (it == row_map_.end()) return std::nullopt;
    return static_cast<int>(it - row_map_.begin());
}

// Selections made here do not count as the user's own list selection, so
// the size box is left alone.
void EditorTab::select_in_list(int idx) {
    const std::optional<int> row = row_of(idx);
    if (!row) return;
    {
        const QSignalBlocker quiet(panel->flist);
        panel->flist->clearSelection();
        panel->flist->item(*row)->setSelected(true);
    }
    panel->flist->scrollToItem(panel->flist->item(*row));
    // Signals are blocked above, so the model's selection is set by hand to match the list.
    model_.selection = {idx};
    redraw_fields();
}

void EditorTab::toggle_in_list(int idx) {
    const std::optional<int> row = row_of(idx);
    if (!row) return;
    QListWidgetItem* item = panel->flist->item(*row);
    {
        const QSignalBlocker quiet(panel->flist);
        item->setSelected(!item->isSelected());
    }
    // The state is read after the toggle, and the model's set follows it: a field now selected
    // goes in, one now deselected comes out.
    if (item->isSelected()) {
        panel->flist->scrollToItem(item);
        model_.selection.insert(idx);
    } else {
        model_.selection.erase(idx);
    }
    show_size_of_selection();
    redraw_fields();
}

void EditorTab::show_size_of_selection() {
    if (model_.selection.empty()) return;
    int top = panel->flist->count();
    for (const QListWidgetItem* item : panel->flist->selectedItems()) top = std::min(top, panel->flist->row(item));
    // With no row selected, top is still the row count, which has no entry in the map.
    if (top >= static_cast<int>(row_map_.size())) return;
    const Json& field = model_.fields.at(static_cast<size_t>(row_map_[static_cast<size_t>(top)]));
    panel->size_spin->setValue(static_cast<int>(field_fontsize(field)));
}

// ---- Undo history ----------------------------------------------------

void EditorTab::push_undo() {
    // Stores the fields as they stand, so callers must call this before they change anything, and
    // only once the change is certain.
    history_.commit(model_.fields);
    update_undo_buttons();
}

// Undo and redo end a pick that waits: its record could land on a field
// that is no longer the one it was made for.
void EditorTab::undo() {
    // The present fields are handed over, so the history can offer them again for a redo.
    restore(history_.undo(model_.fields));
}

void EditorTab::redo() {
    restore(history_.redo(model_.fields));
}

void EditorTab::restore(std::optional<Json> fields) {
    // With nothing to undo or redo, the fields and a waiting pick both stay as they are.
    if (!fields) return;
    clear_pick();
    model_.fields = std::move(*fields);
    refresh_list();
    update_undo_buttons();
}

void EditorTab::update_undo_buttons() {
    panel->btn_undo->setEnabled(history_.can_undo());
    panel->btn_redo->setEnabled(history_.can_redo());
}

}  // namespace kakiro
