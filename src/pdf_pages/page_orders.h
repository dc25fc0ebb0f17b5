#pragma once

#include <QString>

#include <set>
#include <variant>
#include <vector>

#include "pdf_pages/page_entry.h"

namespace kakiro {

// New orders of the working sequence, apart from any widget. Positions
// count from 0; `chosen` empty means every page.

// The positions a command works on: the chosen ones, or all.
std::vector<int> positions_of(const std::set<int>& chosen, size_t count);

// The chosen pages in reverse order, each keeping its place among the
// pages left alone.
std::vector<PageEntry> reversed(const std::vector<PageEntry>& pages, const std::set<int>& chosen);

// A duplex scan put together: front 1, back 1, front 2, back 2… The fronts
// are the chosen pages of their first source and the backs those of the
// second; chosen pages of one source are fronts in their first half and
// backs in the second. The backs come in reverse order when
// `backs_reversed` (as a simplex scanner gives them). The pages take the
// place of the first chosen one. The reason instead, in Japanese, when
// the pages are of more than two sources or the counts differ by more than one.
std::variant<std::vector<PageEntry>, QString> interleaved(const std::vector<PageEntry>& pages,
                                                          const std::set<int>& chosen, bool backs_reversed);

// The sequence cut into files: every `every` pages, or, with `every` 0,
// before each position of `starts` (the first file begins at page 1).
std::vector<std::vector<PageEntry>> split_groups(const std::vector<PageEntry>& pages, int every,
                                                 const std::set<int>& starts);

// Positions by their place in the sequence: the 1st, 3rd… (odd) or the
// 2nd, 4th… (even).
std::set<int> odd_positions(size_t count);
std::set<int> even_positions(size_t count);
// The positions of every page of source `src`.
std::set<int> positions_of_source(const std::vector<PageEntry>& pages, int src);

}  // namespace kakiro
