/*
 * Works out new page sequences and sets of positions from the vectors it is given, and leaves its
 * input untouched. The reordering functions first pass the chosen set through positions_of, which
 * gives ascending positions, so an empty choice and a full one take the same path. A refusal of
 * interleaved comes back as text in place of the pages.
 */
#include "pdf_pages/page_orders.h"

#include <algorithm>

namespace kakiro {

std::vector<int> positions_of(const std::set<int>& chosen, size_t count) {
    if (!chosen.empty()) return {chosen.begin(), chosen.end()};
    std::vector<int> all(count);
    for (size_t i = 0; i < count; ++i) all[i] = int(i);
    return all;
}

std::vector<PageEntry> reversed(const std::vector<PageEntry>& pages, const std::set<int>& chosen) {
    std::vector<PageEntry> result = pages;
    const std::vector<int> at = positions_of(chosen, pages.size());
    // Reads from `pages`, not `result`, so places already written don't disturb later ones. With
    // 0, 2 and 3 chosen, place 0 gets page 3, place 2 keeps its own and place 3 gets page 0.
    for (size_t i = 0; i < at.size(); ++i) result[size_t(at[i])] = pages[size_t(at[at.size() - 1 - i])];
    return result;
}

std::variant<std::vector<PageEntry>, QString> interleaved(const std::vector<PageEntry>& pages,
                                                          const std::set<int>& chosen, bool backs_reversed) {
    const std::vector<int> at = positions_of(chosen, pages.size());
    if (at.empty()) return QStringLiteral("先にPDFを開いてください。");
    std::vector<int> sources;
    for (const int i : at) {
        // Sources are kept in the order they first appear, which makes sources[0] the fronts and
        // sources[1] the backs.
        if (std::find(sources.begin(), sources.end(), pages[size_t(i)].src) == sources.end())
            sources.push_back(pages[size_t(i)].src);
    }
    if (sources.size() > 2)
        return QStringLiteral("表面と裏面の 2 つのファイル（または後半が裏面の 1 つのファイル）のページを選んでください。");
    std::vector<PageEntry> fronts;
    std::vector<PageEntry> backs;
    for (const int i : at) {
        const PageEntry& page = pages[size_t(i)];
        // For one source the fronts fill up first and take the odd page: of 5 chosen pages, 3 are
        // fronts and 2 backs.
        const bool back = sources.size() == 2 ? page.src == sources[1] : fronts.size() >= (at.size() + 1) / 2;
        (back ? backs : fronts).push_back(page);
    }
    // Signed, because the unsigned sizes would wrap when there are more backs than fronts.
    const long long difference = (long long)fronts.size() - (long long)backs.size();
    if (difference > 1 || difference < -1)
        return QStringLiteral("表面と裏面のページ数が合いません（表面 %1 ページ、裏面 %2 ページ）。").arg(fronts.size()).arg(backs.size());
    if (backs_reversed) std::reverse(backs.begin(), backs.end());
    std::vector<PageEntry> merged;
    for (size_t i = 0; i < std::max(fronts.size(), backs.size()); ++i) {
        if (i < fronts.size()) merged.push_back(fronts[i]);
        if (i < backs.size()) merged.push_back(backs[i]);
    }
    std::vector<PageEntry> result;
    const std::set<int> taken(at.begin(), at.end());
    for (int i = 0; i < int(pages.size()); ++i) {
        // The merged block goes in once, at the lowest chosen position; the chosen pages
        // themselves are then skipped through `taken`, so the page count stays the same.
        if (i == at.front()) result.insert(result.end(), merged.begin(), merged.end());
        if (!taken.count(i)) result.push_back(pages[size_t(i)]);
    }
    return result;
}

std::vector<std::vector<PageEntry>> split_groups(const std::vector<PageEntry>& pages, int every,
                                                 const std::set<int>& starts) {
    std::vector<std::vector<PageEntry>> groups;
    for (int i = 0; i < int(pages.size()); ++i) {
        // The first page begins a group whatever `starts` holds, so back() below has one to add
        // to. With `every` 3, seven pages split at 0, 3 and 6.
        const bool begins = groups.empty() || (every > 0 ? i % every == 0 : starts.count(i) > 0);
        if (begins) groups.emplace_back();
        groups.back().push_back(pages[size_t(i)]);
    }
    return groups;
}

namespace {

std::set<int> every_other(size_t count, int first) {
    std::set<int> chosen;
    for (size_t i = size_t(first); i < count; i += 2) chosen.insert(int(i));
    return chosen;
}

}  // namespace

std::set<int> odd_positions(size_t count) {
    return every_other(count, 0);
}

std::set<int> even_positions(size_t count) {
    return every_other(count, 1);
}

std::set<int> positions_of_source(const std::vector<PageEntry>& pages, int src) {
    std::set<int> chosen;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (pages[i].src == src) chosen.insert(int(i));
    }
    return chosen;
}

}  // namespace kakiro
