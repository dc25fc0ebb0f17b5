#pragma once

#include <set>
#include <vector>

#include "editor/editor_model.h"
#include "engine/records/json.h"
#include "shell/undo_stack.h"

namespace kakiro {

// What an undo step returns to: the whole field sequence (a deep copy)
// with the fields' identities, and the fields that were selected.
struct Snapshot {
    std::vector<Field> fields;
    std::vector<FieldId> ids;
    std::set<FieldId> selected;
};

// The editor's undo history: 50 steps.
using UndoHistory = UndoStack<Snapshot, 50>;

}  // namespace kakiro
