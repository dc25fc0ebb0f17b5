#pragma once

#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "pdf_pages/page_entry.h"
#include "pdf_pages/page_history.h"

namespace kakiro {

// The page editor's model, without widgets: the files the pages come
// from, the working sequence of page entries, its selection (with the anchor that Shift extends from and the
// cursor the arrow keys move), every command on them, and undo. Each
// command that changes the entries is one undo step; selecting is none.
class PageSequence {
public:
    const std::vector<PageEntry>& pages() const { return pages_; }
    // The files opened and the blank pages made, which entries refer to by place.
    const std::vector<Source>& sources() const { return sources_; }
    const Source& source_of(const PageEntry& page) const { return sources_.at(static_cast<size_t>(page.src)); }
    // Adds a source and returns its place, for its entries' `src`.
    int add_source(Source source);
    const std::set<int>& selected() const { return selected_; }
    std::optional<int> anchor() const { return anchor_; }
    std::optional<int> cursor() const { return cursor_; }
    bool empty() const { return pages_.empty(); }
    // Where the entry of identity `id` stands now; absent when it is gone.
    std::optional<int> index_of(std::uint64_t id) const;
    int size() const { return static_cast<int>(pages_.size()); }
    bool can_undo() const { return history_.can_undo(); }
    bool can_redo() const { return history_.can_redo(); }

    // --- selection ---

    // A click on page `i`: Ctrl toggles it, Shift selects the range from
    // the anchor, a plain click selects it alone. Returns true for a plain
    // press on a page of a larger selection, which keeps the selection for
    // a drag and becomes collapse_to(i) when released without one.
    bool click(int i, bool ctrl, bool shift);
    void collapse_to(int i);
    void clear_selection();
    void select_all();
    // Exactly `positions`, the anchor and cursor on the first.
    void choose(const std::set<int>& positions);
    // The arrow keys: the cursor moves by `delta` (clamped), selecting that
    // page, or the range from the anchor when `extend`. Returns the
    // cursor; nothing when there are no pages.
    std::optional<int> move_cursor(int delta, bool extend);
    // Home and End: the cursor goes to `position` (clamped), as an arrow
    // key's move would select it.
    std::optional<int> move_cursor_to(int position, bool extend);
    // The page the keyboard works from: the cursor, else the first
    // selected, else the first page. Nothing when there are no pages.
    std::optional<int> focus() const;
    // Page `index` with the selection when it is selected, else alone.
    std::set<int> with_selection(int index) const;
    // Where added pages go: behind the selection, else at the end.
    int insertion_point() const;

    // --- commands ---

    // `added` inserted at `at`; they become the selection when something
    // was selected.
    void insert(int at, const std::vector<PageEntry>& added);
    // One page inserted at `at` and selected alone.
    void insert_one(int at, const PageEntry& page);
    void rotate_selected(int deg);
    void rotate_entry(int index, int deg);
    void delete_selected();
    // Each selected page gets its copy right behind it; the copies end selected.
    void duplicate_selected();
    // The selection gathered into one block at insertion position `ins`.
    void reorder_to(int ins);
    // Fronts and backs of a duplex scan put in page order (see
    // `interleaved`); the refusal when the counts do not fit.
    std::optional<QString> interleave(bool reversed_backs);
    // Why the pages cannot be interleaved (which way the backs run does not
    // matter), so the user is told before being asked anything.
    std::optional<QString> interleave_refusal() const;
    void reverse();
    // Page `index` (with the selection when it is selected) cropped to
    // `crop`, each within its own page as `file_shown` gives its size; a
    // page the rectangle misses keeps its crop.
    void crop(int index, const pdf::Rect& crop, const std::function<QSizeF(int)>& file_shown);
    void clear_crop(int index);

    void undo();
    void redo();
    // No sources, no pages, no selection, no history: every file closed.
    void reset();

private:
    // Runs a command: one undo step when it changed the entries.
    void change(const std::function<void()>& command);
    void give_identities();
    PageSnapshot snapshot() const;
    void restore(PageSnapshot state);
    void select_range(int a, int b);
    void select_block(int first, int size);

    std::vector<Source> sources_;
    std::vector<PageEntry> pages_;
    std::uint64_t next_id_ = 1;  // never reused, so an identity names one entry for good
    std::set<int> selected_;
    std::optional<int> anchor_;
    std::optional<int> cursor_;
    PageHistory history_;
};

}  // namespace kakiro
