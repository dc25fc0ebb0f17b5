#pragma once

#include <optional>
#include <set>
#include <vector>

#include "pdf_pages/page_entry.h"
#include "shell/undo_stack.h"

namespace kakiro {

// The working sequence with its selection, as one undo step restores it.
struct PageSnapshot {
    std::vector<PageEntry> pages;
    std::set<int> selected;
    std::optional<int> anchor;
};

// Undo and redo of the page commands. Entries are three numbers each, so
// even thousands of pages make cheap steps.
using PageHistory = UndoStack<PageSnapshot, 100>;

}  // namespace kakiro
