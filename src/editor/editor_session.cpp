/*
 * Runs changes of the fields through one sequence: end the gesture, take a snapshot, change the
 * model, record a step if the fields differ, then notify. Undo and redo swap whole snapshots
 * through restore().
 */
#include "editor/editor_session.h"

#include <utility>

namespace kakiro {

// interaction_ is declared last, so the model and history exist when it is handed *this.
EditorSession::EditorSession(const PageView& view, FieldPreviews& previews) : interaction_(*this, view, previews) {}

bool EditorSession::apply(const std::function<void(EditorModel&)>& change) {
    // Must come before the snapshot, or a drag's live change would be saved as the state to return
    // to.
    interaction_.end();
    Snapshot before = snapshot();
    change(model_);
    model_.prune_selection();
    // Only the fields are compared, so a change of the selection alone adds no undo step.
    const bool differs = model_.fields != before.fields;
    if (differs) history_.commit(std::move(before));
    return differs;
}

bool EditorSession::edit(const std::function<void(EditorModel&)>& change) {
    const bool differs = apply(change);
    changed();
    return differs;
}

bool EditorSession::edit_fields(const std::vector<FieldId>& fields, const std::function<void(EditorModel&)>& change) {
    const bool differs = apply(change);
    changed(Change::SomeFields, fields);
    return differs;
}

void EditorSession::commit(Snapshot before, FieldId changed_field) {
    if (model_.fields != before.fields) history_.commit(std::move(before));
    changed(Change::SomeFields, {changed_field});
}

void EditorSession::undo() {
    interaction_.end();
    restore(history_.undo(snapshot()));
}

void EditorSession::redo() {
    interaction_.end();
    restore(history_.redo(snapshot()));
}

void EditorSession::restore(std::optional<Snapshot> state) {
    if (!state) return changed();  // an ended drag may need redrawing
    model_.fields = std::move(state->fields);
    model_.ids = std::move(state->ids);
    model_.selected = std::move(state->selected);
    // Snapshots carry no page: undoing on page 2 a step whose selection was on page 0 leaves
    // nothing selected.
    model_.prune_selection();
    changed();
}

void EditorSession::load(std::vector<Field> fields) {
    interaction_.end();
    model_.set_fields(std::move(fields));
    // Old steps hold the replaced fields and their identities, so they go too.
    history_.clear();
    changed();
}

void EditorSession::select(const std::set<FieldId>& chosen) {
    model_.select(chosen);
    changed(Change::Selection);
}

void EditorSession::toggle(FieldId id) {
    std::set<FieldId> next = model_.selected;
    // erase returns 0 when the field was not selected, and only then is it inserted.
    if (!next.erase(id)) next.insert(id);
    select(next);
}

void EditorSession::set_page(int index) {
    interaction_.end();
    model_.page_index = index;
    model_.selected.clear();
    changed();
}

void EditorSession::changed(Change change, const std::vector<FieldId>& fields) {
    // on_change may still be empty, and calling an empty std::function throws.
    if (on_change) on_change(change, fields);
}

}  // namespace kakiro
