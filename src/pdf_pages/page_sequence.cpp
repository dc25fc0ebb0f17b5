/*
 * Edits an ordered list of page entries through commands that can be undone, and keeps a
 * selection, an anchor and a cursor beside it. A command that edits entries runs as a lambda
 * inside change(), which takes a snapshot first, gives new or copied entries their own ids and
 * commits the snapshot if the entries differ. Selecting bypasses change(), so it leaves no undo
 * step. The selection holds positions, not ids, so it does not follow an entry that moves.
 */
#include "pdf_pages/page_sequence.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "pdf_pages/page_crop.h"
#include "pdf_pages/page_grid.h"
#include "pdf_pages/page_orders.h"

namespace kakiro {

// --- selection ---

bool PageSequence::click(int i, bool ctrl, bool shift) {
    // Ctrl is tested first, so it wins when Shift is held too. A Shift click without an anchor
    // falls through to a plain click.
    cursor_ = i;
    if (ctrl) {
        if (!selected_.erase(i)) selected_.insert(i);
        anchor_ = i;
        return false;
    }
    if (shift && anchor_) {
        // The anchor stays put, so further Shift clicks stretch the range from the same page.
        select_range(*anchor_, i);
        return false;
    }
    anchor_ = i;
    // With {2, 5} selected, a plain press on 5 keeps both and returns true; a press on 3 selects
    // {3} alone.
    if (selected_.count(i) && selected_.size() >= 2) return true;
    selected_ = {i};
    return false;
}

void PageSequence::collapse_to(int i) {
    // The click() that came before has already put the anchor and cursor on this page.
    selected_ = {i};
}

void PageSequence::clear_selection() {
    selected_.clear();
}

void PageSequence::select_all() {
    select_block(0, size());
}

void PageSequence::choose(const std::set<int>& positions) {
    selected_ = positions;
    // An empty choice leaves the anchor and cursor where they were.
    if (positions.empty()) return;
    anchor_ = *positions.begin();
    cursor_ = anchor_;
}

std::optional<int> PageSequence::move_cursor(int delta, bool extend) {
    if (empty()) return std::nullopt;
    const int from = cursor_.value_or(selected_.empty() ? 0 : *selected_.begin());
    // Without a cursor the first key press only lands on the starting page: with {3} selected and
    // delta 1 it goes to 3, and the next press to 4.
    return move_cursor_to(cursor_ ? from + delta : from, extend);
}

std::optional<int> PageSequence::move_cursor_to(int position, bool extend) {
    if (empty()) return std::nullopt;
    // The empty check above must come first, as std::clamp needs an upper bound no lower than 0.
    const int to = std::clamp(position, 0, size() - 1);
    cursor_ = to;
    if (extend && anchor_) {
        select_range(*anchor_, to);
    } else {
        selected_ = {to};
        anchor_ = to;
    }
    return to;
}

std::optional<int> PageSequence::focus() const {
    if (empty()) return std::nullopt;
    // Clamped, so that even a cursor beyond the last page gives a position that exists.
    return std::clamp(cursor_.value_or(selected_.empty() ? 0 : *selected_.begin()), 0, size() - 1);
}

std::set<int> PageSequence::with_selection(int index) const {
    return selected_.count(index) ? selected_ : std::set<int>{index};
}

int PageSequence::insertion_point() const {
    // The set is ordered, so rbegin() is the highest position: {1, 4} gives 5.
    return selected_.empty() ? size() : *selected_.rbegin() + 1;
}

void PageSequence::select_range(int a, int b) {
    // Works in both directions: 7 and 4 give first 4 and count 4, which is 4 to 7.
    select_block(std::min(a, b), std::abs(a - b) + 1);
}

void PageSequence::select_block(int first, int count) {
    selected_.clear();
    for (int k = first; k < first + count; ++k) selected_.insert(k);
}

// --- commands ---

void PageSequence::insert(int at, const std::vector<PageEntry>& added) {
    change([&] {
        pages_.insert(pages_.begin() + at, added.begin(), added.end());
        // This leaves only the lambda; change() still gives out ids and commits the step.
        if (selected_.empty()) return;
        select_block(at, static_cast<int>(added.size()));
        anchor_ = at;
        cursor_ = at;
    });
}

void PageSequence::insert_one(int at, const PageEntry& page) {
    change([&] {
        pages_.insert(pages_.begin() + at, page);
        selected_ = {at};
        anchor_ = at;
        cursor_ = at;
    });
}

void PageSequence::rotate_selected(int deg) {
    change([&] {
        // With nothing selected the entries stay equal and change() commits nothing.
        for (const int i : selected_) pages_[static_cast<size_t>(i)].turn(deg);
    });
}

void PageSequence::rotate_entry(int index, int deg) {
    change([&] { pages_.at(static_cast<size_t>(index)).turn(deg); });
}

void PageSequence::delete_selected() {
    change([&] {
        // Runs from the back, because erasing shifts later pages down: for {1, 3}, erasing 1 first
        // would put another page at 3.
        for (auto it = selected_.rbegin(); it != selected_.rend(); ++it) pages_.erase(pages_.begin() + *it);
        selected_.clear();
        anchor_.reset();
        cursor_.reset();
    });
}

void PageSequence::duplicate_selected() {
    // Without this, *copies.begin() below would read from an empty set.
    if (selected_.empty()) return;
    change([&] {
        std::vector<PageEntry> pages;
        std::set<int> copies;
        for (int i = 0; i < size(); ++i) {
            pages.push_back(pages_[static_cast<size_t>(i)]);
            if (!selected_.count(i)) continue;
            // The size before the push is the position the copy will take. Pages A B C with {0, 2}
            // selected become A A B C C, with copies {1, 4}.
            copies.insert(static_cast<int>(pages.size()));
            // The copy still carries its original's id; give_identities() renews the later of the
            // two, so the original keeps its own.
            pages.push_back(pages_[static_cast<size_t>(i)]);
        }
        pages_ = std::move(pages);
        selected_ = copies;
        anchor_ = *copies.begin();
        cursor_ = anchor_;
    });
}

void PageSequence::reorder_to(int ins) {
    // Qualified because this method hides the free function of the same name. In its result,
    // order[k] is the old position of the page that goes to k: {2, 0, 1} turns A B C into C A B.
    const Reorder r = kakiro::reorder_to(size(), selected_, ins);
    if (r.order.empty()) return;
    change([&] {
        std::vector<PageEntry> reordered;
        reordered.reserve(r.order.size());
        for (const int old : r.order) reordered.push_back(pages_[static_cast<size_t>(old)]);
        pages_ = std::move(reordered);
        select_block(r.first, r.size);
        anchor_ = r.first;
        cursor_ = r.first;
    });
}

std::optional<QString> PageSequence::interleave(bool reversed_backs) {
    auto result = interleaved(pages_, selected_, reversed_backs);
    // A refusal returns before change(), so pages and history stay untouched.
    if (const QString* refusal = std::get_if<QString>(&result)) return *refusal;
    change([&] {
        const std::vector<int> at = positions_of(selected_, pages_.size());
        pages_ = std::move(std::get<std::vector<PageEntry>>(result));
        select_block(at.front(), static_cast<int>(at.size()));
        anchor_ = at.front();
        cursor_ = anchor_;
    });
    return std::nullopt;
}

std::optional<QString> PageSequence::interleave_refusal() const {
    // Does the whole interleaving on the side and drops the pages, keeping only the refusal.
    auto result = interleaved(pages_, selected_, false);
    if (const QString* refusal = std::get_if<QString>(&result)) return *refusal;
    return std::nullopt;
}

void PageSequence::reverse() {
    change([&] { pages_ = reversed(pages_, selected_); });
}

void PageSequence::crop(int index, const pdf::Rect& crop, const std::function<QSizeF(int)>& file_shown) {
    change([&] {
        for (const int i : with_selection(index)) {
            // file_shown gets the position in this sequence, not a page number within a file.
            if (const auto kept = crop_within(crop, file_shown(i))) pages_[static_cast<size_t>(i)].crop = kept;
        }
    });
}

void PageSequence::clear_crop(int index) {
    change([&] {
        for (const int i : with_selection(index)) pages_[static_cast<size_t>(i)].crop.reset();
    });
}

// --- undo ---

PageSnapshot PageSequence::snapshot() const {
    // The cursor, the sources and next_id_ are left out, so undo does not take back ids already
    // given.
    return {pages_, selected_, anchor_};
}

void PageSequence::restore(PageSnapshot state) {
    pages_ = std::move(state.pages);
    selected_ = std::move(state.selected);
    anchor_ = state.anchor;
    cursor_ = anchor_;
}

void PageSequence::change(const std::function<void()>& command) {
    PageSnapshot before = snapshot();
    command();
    give_identities();
    // Compared after the command, so one that ends with equal entries adds no step, even if it
    // moved the selection.
    if (pages_ != before.pages) history_.commit(std::move(before));
}

// A new entry, or the later of two that share one (a copy), gets its own.
void PageSequence::give_identities() {
    std::set<std::uint64_t> seen;
    for (PageEntry& page : pages_) {
        if (page.id == 0 || !seen.insert(page.id).second) {
            // With next_id_ at 9, ids 5, 5, 0 become 5, 9, 10.
            page.id = next_id_++;
            seen.insert(page.id);
        }
    }
}

std::optional<int> PageSequence::index_of(std::uint64_t id) const {
    for (int i = 0; i < size(); ++i)
        if (pages_[size_t(i)].id == id) return i;
    return std::nullopt;
}

void PageSequence::undo() {
    // restore() sets the members without change(), so stepping back is not itself committed as a
    // step.
    if (std::optional<PageSnapshot> back = history_.undo(snapshot())) restore(std::move(*back));
}

void PageSequence::redo() {
    if (std::optional<PageSnapshot> again = history_.redo(snapshot())) restore(std::move(*again));
}

int PageSequence::add_source(Source source) {
    // Not part of undo: places stay valid until reset(), also for entries that redo brings back.
    sources_.push_back(std::move(source));
    return static_cast<int>(sources_.size()) - 1;
}

void PageSequence::reset() {
    sources_.clear();
    pages_.clear();
    selected_.clear();
    anchor_.reset();
    cursor_.reset();
    // Old snapshots must go along with the sources, since their entries refer to sources by place.
    // next_id_ runs on.
    history_.clear();
}

}  // namespace kakiro
