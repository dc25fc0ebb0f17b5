#pragma once

#include <QImage>
#include <QSizeF>

#include <compare>
#include <map>
#include <set>
#include <vector>

#include "pdf_pages/page_entry.h"

namespace kakiro {

// What a thumbnail shows: entries alike in every part share it.
using ThumbnailKey = PageEntry;

// The thumbnails made so far at the grid's current size, and the shapes
// of the pages, known before their images.
struct ThumbnailStore {
    std::map<ThumbnailKey, QImage> images;
    std::set<ThumbnailKey> failed;
    std::map<int, std::vector<QSizeF>> page_sizes;  // by source: each page as shown, its own turn applied

    const QImage* image(const PageEntry& p) const;
    bool has_failed(const PageEntry& p) const { return failed.count(p) != 0; }
    // The entry's shape with its crop and extra turn; upright A4 while unknown.
    QSizeF shape(const PageEntry& p) const;
};

}  // namespace kakiro
