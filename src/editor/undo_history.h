#pragma once

#include <optional>
#include <vector>

#include "engine/records/json.h"

namespace kakiro {

// The editor's undo history: snapshots of the whole field sequence (deep
// copies), at most LIMIT across the undo and redo stacks together.
class UndoHistory {
public:
    static constexpr size_t LIMIT = 50;

    // A change is about to be made: `before` can be returned to. Empties
    // the redo stack; the oldest snapshot goes beyond the limit.
    void commit(const Json& before);
    // The sequence to return to, with `current` kept for redo; absent when
    // there is nothing to undo. redo() is the mirror image.
    std::optional<Json> undo(const Json& current);
    std::optional<Json> redo(const Json& current);
    void clear();

    bool can_undo() const { return !undo_.empty(); }
    bool can_redo() const { return !redo_.empty(); }

private:
    std::vector<Json> undo_;  // oldest first
    std::vector<Json> redo_;  // most recently undone last
};

}  // namespace kakiro
