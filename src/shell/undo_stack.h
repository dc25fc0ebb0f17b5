#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace kakiro {

// Undo and redo by whole snapshots of a tab's state, at most `Limit` steps
// to go back.
template <typename State, std::size_t Limit>
class UndoStack {
public:
    static constexpr std::size_t LIMIT = Limit;

    // A change has been made: `before` can be returned to. Empties the redo
    // stack; the oldest snapshot goes beyond the limit.
    void commit(State before) {
        undo_.push_back(std::move(before));
        if (undo_.size() > LIMIT) undo_.erase(undo_.begin());
        redo_.clear();
    }
    // The state to return to, with `current` kept for redo; absent when
    // there is nothing to undo. redo() is the mirror image.
    std::optional<State> undo(State current) { return step(undo_, redo_, std::move(current)); }
    std::optional<State> redo(State current) { return step(redo_, undo_, std::move(current)); }
    void clear() {
        undo_.clear();
        redo_.clear();
    }

    bool can_undo() const { return !undo_.empty(); }
    bool can_redo() const { return !redo_.empty(); }

private:
    static std::optional<State> step(std::vector<State>& from, std::vector<State>& to, State current) {
        if (from.empty()) return std::nullopt;
        to.push_back(std::move(current));
        State back = std::move(from.back());
        from.pop_back();
        return back;
    }

    std::vector<State> undo_;  // oldest first
    std::vector<State> redo_;  // most recently undone last
};

}  // namespace kakiro
