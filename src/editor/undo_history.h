#pragma once

#include <optional>
#include <set>
#include <vector>

#include "engine/records/json.h"

namespace kakiro {

// What an undo step returns to: the whole field sequence (a deep copy)
// and the fields that were selected.
struct Snapshot {
    Json fields = Json::array();
    std::set<int> selection;
};

// The editor's undo history, at most LIMIT snapshots across the undo and
// redo stacks together.
class UndoHistory {
public:
    static constexpr size_t LIMIT = 50;

    // A change has been made: `before` can be returned to. Empties the redo
    // stack; the oldest snapshot goes beyond the limit.
    void commit(Snapshot before);
    // The state to return to, with `current` kept for redo; absent when
    // there is nothing to undo. redo() is the mirror image.
    std::optional<Snapshot> undo(Snapshot current);
    std::optional<Snapshot> redo(Snapshot current);
    void clear();

    bool can_undo() const { return !undo_.empty(); }
    bool can_redo() const { return !redo_.empty(); }

private:
    std::vector<Snapshot> undo_;  // oldest first
    std::vector<Snapshot> redo_;  // most recently undone last
};

}  // namespace kakiro
