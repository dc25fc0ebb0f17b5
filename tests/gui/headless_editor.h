#pragma once

#include "field_places.h"
#include "editor/editor_session.h"
#include "editor/field_commands.h"
#include "editor/field_preview.h"
#include "editor/page_view.h"
#include "engine/records/json.h"

namespace kakiro::testing {

// The editor without widgets: a session on a view of zoom 1, where canvas
// pixels are page points, and the commands the tab's keys run.
struct HeadlessEditor {
    PageView view{1.0};
    FieldPreviews previews;
    EditorSession session{view, previews};
    FieldCommands commands{nullptr, session, view, previews};

    explicit HeadlessEditor(const Json& fields) { session.load(fields_of(fields)); }
    EditorInteraction& pointer() { return session.interaction(); }
    Json fields() const { return records_of(session.model().fields); }
    // A press, a move and a release: a drag from `from` to `to`.
    void drag(QPointF from, QPointF to) {
        pointer().press(from, false);
        pointer().move(to);
        pointer().release(to);
    }
};

}  // namespace kakiro::testing
