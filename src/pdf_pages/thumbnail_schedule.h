#pragma once

#include <QtGlobal>

#include <vector>

#include "pdf_pages/page_grid.h"

namespace kakiro {

// How many thumbnails the grid keeps as images at a thumbnail size: about
// 16 MB, a dozen screens or more at any size, so memory stays bounded at
// any page count. Packed ones are kept up to PACKED_THUMBNAILS bytes.
int thumbnails_kept(const GridMetrics& m);
inline constexpr qint64 PACKED_THUMBNAILS = 48LL << 20;

// The positions whose thumbnails are wanted, in the order to render them:
// those in view (`first` to `last`), then the others outwards from the
// view, alternately below and above, `kept` in all at most.
std::vector<int> thumbnail_order(int first, int last, int count, int kept);

}  // namespace kakiro
