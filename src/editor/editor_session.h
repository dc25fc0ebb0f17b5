#pragma once

#include <functional>
#include <set>

#include "editor/editor_interaction.h"
#include "editor/editor_model.h"
#include "editor/undo_history.h"

namespace kakiro {

class FieldPreviews;
class PageView;

// The template being edited, without widgets: the model, its undo history
// and the pointer interaction on it. Every change of the fields goes
// through edit(), undo(), redo() or load(), which first end the interaction
// in progress, and a change that changes nothing records nothing. The
// selection, the undo steps and the interaction name fields by their
// identity, so removing a field leaves every other reference as it was.
class EditorSession {
public:
    EditorSession(const PageView& view, FieldPreviews& previews);
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    const EditorModel& model() const { return model_; }
    EditorInteraction& interaction() { return interaction_; }
    const EditorInteraction& interaction() const { return interaction_; }
    bool can_undo() const { return history_.can_undo(); }
    bool can_redo() const { return history_.can_redo(); }

    // What a change touched: the selection alone, or more (the fields,
    // the page or the history).
    // What a change touched: the selection alone, some fields in place (a
    // drag's at its end, a nudge, an alignment, a size), or more (fields
    // added or removed, their order, the page...).
    enum class Change { Selection, SomeFields, Fields };
    // Told after every change, with the fields for SomeFields; not of a
    // field's live position during a drag.
    std::function<void(Change, const std::vector<FieldId>&)> on_change;

    // Applies `change` to the model; one undo step (fields and selection
    // as they were) when the fields differ afterwards. Returns whether
    // they do.
    bool edit(const std::function<void(EditorModel&)>& change);
    // The same for a change of `fields` in place, and nothing else.
    bool edit_fields(const std::vector<FieldId>& fields, const std::function<void(EditorModel&)>& change);
    void undo();
    void redo();
    // A template read from a file: its fields replace ours, and the
    // history starts afresh.
    void load(std::vector<Field> fields);

    // The fields of `chosen` selected (those of the shown page).
    void select(const std::set<FieldId>& chosen);
    void toggle(FieldId id);
    // Shows another page: ends the interaction, empties the selection.
    void set_page(int index);
    void set_name(const QString& name) { model_.template_name = name; }
    void set_embed_fonts(bool on) { model_.embed_fonts = on; }
    void set_flatten(bool on) { model_.flatten = on; }

    // For the interaction's own gestures, which then commit or end
    // through this session.
    EditorModel& live_model() { return model_; }
    Snapshot snapshot() const { return {model_.fields, model_.ids, model_.selected}; }
    // A gesture made its change to the field `changed` step by step from
    // `before`: one undo step when the fields now differ.
    void commit(Snapshot before, FieldId changed);

private:
    void restore(std::optional<Snapshot> state);
    bool apply(const std::function<void(EditorModel&)>& change);
    void changed(Change change = Change::Fields, const std::vector<FieldId>& fields = {});

    EditorModel model_;
    UndoHistory history_;
    EditorInteraction interaction_;
};

}  // namespace kakiro
