#pragma once

#include <set>

#include "engine/records/json.h"
#include "shell/undo_stack.h"

namespace kakiro {

// What an undo step returns to: the whole field sequence (a deep copy)
// and the fields that were selected.
struct Snapshot {
    Json fields = Json::array();
    std::set<int> selection;
};

// The editor's undo history: 50 steps.
using UndoHistory = UndoStack<Snapshot, 50>;

}  // namespace kakiro
