/*
 * Moves snapshots between an undo and a redo stack: a step either way stores the current state on
 * one and hands back the newest from the other.
 */
#include "editor/undo_history.h"

#include <utility>

namespace kakiro {
namespace {

std::optional<Snapshot> step(std::vector<Snapshot>& from, std::vector<Snapshot>& to, Snapshot current) {
    // Returning before the push keeps `to` unchanged when there is nothing to go back to.
    if (from.empty()) return std::nullopt;
    to.push_back(std::move(current));
    Snapshot back = std::move(from.back());
    from.pop_back();
    return back;
}

}  // namespace

void UndoHistory::commit(Snapshot before) {
    undo_.push_back(std::move(before));
    // Past LIMIT the oldest snapshot is dropped.
    if (undo_.size() > LIMIT) undo_.erase(undo_.begin());
    redo_.clear();
}

std::optional<Snapshot> UndoHistory::undo(Snapshot current) {
    return step(undo_, redo_, std::move(current));
}

std::optional<Snapshot> UndoHistory::redo(Snapshot current) {
    return step(redo_, undo_, std::move(current));
}

void UndoHistory::clear() {
    undo_.clear();
    redo_.clear();
}

}  // namespace kakiro
