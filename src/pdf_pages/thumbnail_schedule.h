#pragma once

#include <vector>

#include "pdf_pages/page_grid.h"

namespace kakiro {

// How many thumbnails the grid keeps at a thumbnail size: about 64 MB of
// images, so memory stays bounded at any size and any page count.
int thumbnails_kept(const GridMetrics& m);

// The positions whose thumbnails are wanted, in the order to render them:
// those in view (`first` to `last`), then the others outwards from the
// view, alternately below and above, `kept` in all at most.
std::vector<int> thumbnail_order(int first, int last, int count, int kept);

}  // namespace kakiro
