/*
 * Decides how many thumbnail images to keep and in which order to render them, by arithmetic
 * alone.
 */
#include "pdf_pages/thumbnail_schedule.h"

#include <algorithm>

namespace kakiro {

int thumbnails_kept(const GridMetrics& m) {
    constexpr long long BUDGET = 16LL << 20;
    // Four bytes a pixel: 128 by 128 takes 65536 bytes, so 256 fit.
    const long long one = 4LL * m.thumb_w * m.thumb_h;
    return static_cast<int>(std::max(1LL, BUDGET / one));
}

std::vector<int> thumbnail_order(int first, int last, int count, int kept) {
    std::vector<int> order;
    if (count <= 0) return order;
    first = std::clamp(first, 0, count - 1);
    last = std::clamp(last, first, count - 1);
    // The view is wanted whole even when larger than `kept`. With 5 to 7 in view, count 10 and
    // kept 5, the order is 5, 6, 7, 8, 4.
    const int wanted = std::max(std::min(kept, count), last - first + 1);
    order.reserve(static_cast<size_t>(wanted));
    for (int i = first; i <= last; ++i) order.push_back(i);
    for (int d = 1; static_cast<int>(order.size()) < wanted; ++d) {
        if (last + d < count) order.push_back(last + d);
        if (first - d >= 0 && static_cast<int>(order.size()) < wanted) order.push_back(first - d);
    }
    return order;
}

}  // namespace kakiro
