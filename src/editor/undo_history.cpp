#include "editor/undo_history.h"

namespace kakiro {
namespace {

std::optional<Json> step(std::vector<Json>& from, std::vector<Json>& to, const Json& current) {
    if (from.empty()) return std::nullopt;
    to.push_back(current);
    Json back = std::move(from.back());
    from.pop_back();
    return back;
}

}  // namespace

void UndoHistory::commit(const Json& before) {
    undo_.push_back(before);
    if (undo_.size() > LIMIT) undo_.erase(undo_.begin());
    redo_.clear();
}

std::optional<Json> UndoHistory::undo(const Json& current) {
    return step(undo_, redo_, current);
}

std::optional<Json> UndoHistory::redo(const Json& current) {
    return step(redo_, undo_, current);
}

void UndoHistory::clear() {
    undo_.clear();
    redo_.clear();
}

}  // namespace kakiro
