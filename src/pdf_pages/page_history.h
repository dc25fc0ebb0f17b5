#pragma once

#include <deque>
#include <optional>
#include <set>
#include <vector>

#include "pdf_pages/page_entry.h"

namespace kakiro {

// The working sequence with its selection, as one undo step restores it.
struct PageSnapshot {
    std::vector<PageEntry> pages;
    std::set<int> selected;
    std::optional<int> anchor;
};

// Undo and redo of the page commands. Steps are whole snapshots: entries
// are three numbers each, so even thousands of pages cost little.
class PageHistory {
public:
    static constexpr size_t LIMIT = 100;

    // Records the state before a command; a new command ends every redo.
    void record(PageSnapshot before);
    // The state to go back to, given the current one; nullopt when none.
    std::optional<PageSnapshot> undo(PageSnapshot current);
    std::optional<PageSnapshot> redo(PageSnapshot current);
    bool can_undo() const { return !undo_.empty(); }
    bool can_redo() const { return !redo_.empty(); }
    void clear();

private:
    std::deque<PageSnapshot> undo_;
    std::deque<PageSnapshot> redo_;
};

}  // namespace kakiro
