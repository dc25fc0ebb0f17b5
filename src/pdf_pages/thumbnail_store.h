#pragma once

#include <QByteArray>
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
// of the pages, known before their images. Those near the view are kept as
// images; every one is also kept packed (a JPEG of a few kilobytes), so a
// page scrolled back into view is unpacked, not rendered again, and a
// thousand pages take a few megabytes.
struct ThumbnailStore {
    std::map<ThumbnailKey, QImage> images;
    std::map<ThumbnailKey, QByteArray> packed;
    qint64 packed_bytes = 0;
    std::set<ThumbnailKey> failed;
    std::map<int, std::vector<QSizeF>> page_sizes;  // by source: each page as shown, its own turn applied

    // A thumbnail that came: shown, and kept packed.
    void take(const ThumbnailKey& key, const QImage& image, const QByteArray& packing);
    // True when the thumbnail needs no render: it is shown, or packed (and
    // then unpacked when `in_view`).
    bool has(const ThumbnailKey& key, bool in_view);
    // Lets go of the images not `near` the view when more than `kept` are
    // shown, and of packed ones not near when they pass `packed_budget` bytes.
    void trim(const std::set<ThumbnailKey>& near, int kept, qint64 packed_budget);
    // Every image and packing, at a new thumbnail size.
    void drop_pictures();

    const QImage* image(const PageEntry& p) const;
    bool has_failed(const PageEntry& p) const { return failed.count(p) != 0; }
    // The entry's shape with its crop and extra turn; upright A4 while unknown.
    QSizeF shape(const PageEntry& p) const;
};

}  // namespace kakiro
