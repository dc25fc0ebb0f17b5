/*
 * Keeps page snapshots on two stacks, one to go back and one to go forward. A step takes the
 * newest snapshot off one and puts the caller's current state on the other, so it can be reversed;
 * recording drops the forward side.
 */
#include "pdf_pages/page_history.h"

#include <utility>

namespace kakiro {
namespace {

std::optional<PageSnapshot> step(std::deque<PageSnapshot>& from, std::deque<PageSnapshot>& to, PageSnapshot current) {
    if (from.empty()) return std::nullopt;
    PageSnapshot target = std::move(from.back());
    from.pop_back();
    to.push_back(std::move(current));
    return target;
}

}  // namespace

void PageHistory::record(PageSnapshot before) {
    undo_.push_back(std::move(before));
    if (undo_.size() > LIMIT) undo_.pop_front();
    redo_.clear();
}

std::optional<PageSnapshot> PageHistory::undo(PageSnapshot current) {
    return step(undo_, redo_, std::move(current));
}

std::optional<PageSnapshot> PageHistory::redo(PageSnapshot current) {
    return step(redo_, undo_, std::move(current));
}

void PageHistory::clear() {
    undo_.clear();
    redo_.clear();
}

}  // namespace kakiro
