/*
 * Keeps thumbnails in two maps under the same key, as images to draw and as JPEG bytes to restore
 * them from. Images can be dropped and later unpacked by has(), while trim() bounds both maps.
 * packed_bytes must follow every change to `packed`, since trim() relies on it.
 */
#include "pdf_pages/thumbnail_store.h"

namespace kakiro {

void ThumbnailStore::take(const ThumbnailKey& key, const QImage& image, const QByteArray& packing) {
    images[key] = image;
    if (packing.isEmpty()) return;
    QByteArray& kept = packed[key];
    // A new key starts with empty bytes, so its whole size is added; replacing 3000 bytes by 5000
    // adds 2000.
    packed_bytes += packing.size() - kept.size();
    kept = packing;
}

bool ThumbnailStore::has(const ThumbnailKey& key, bool in_view) {
    if (images.count(key)) return true;
    const auto found = packed.find(key);
    if (found == packed.end()) return false;
    if (!in_view) return true;
    QImage unpacked;
    // Bytes that do not decode count as no thumbnail.
    if (!unpacked.loadFromData(found->second, "JPEG")) return false;
    images[key] = unpacked.convertToFormat(QImage::Format_RGB32);
    return true;
}

void ThumbnailStore::trim(const std::set<ThumbnailKey>& near, int kept, qint64 packed_budget) {
    // Past the limit every image outside `near` goes, not just the excess; those in `near` stay,
    // however many.
    if (static_cast<int>(images.size()) > kept) std::erase_if(images, [&](const auto& item) { return !near.count(item.first); });
    if (packed_bytes <= packed_budget) return;
    std::erase_if(packed, [&](const auto& item) {
        if (near.count(item.first)) return false;
        packed_bytes -= item.second.size();
        return true;
    });
}

void ThumbnailStore::drop_pictures() {
    images.clear();
    packed.clear();
    packed_bytes = 0;
}

const QImage* ThumbnailStore::image(const PageEntry& p) const {
    const auto found = images.find(p);
    return found == images.end() ? nullptr : &found->second;
}

QSizeF ThumbnailStore::shape(const PageEntry& p) const {
    QSizeF size(595, 842);
    const auto sizes = page_sizes.find(p.src);
    if (p.crop)
        size = QSizeF(p.crop->width(), p.crop->height());
    else if (sizes != page_sizes.end() && p.pno < static_cast<int>(sizes->second.size()) && !sizes->second[p.pno].isEmpty())
        size = sizes->second[static_cast<size_t>(p.pno)];
    // A quarter turn swaps the sides, 595 by 842 becoming 842 by 595; a half turn does not.
    return p.rot % 180 ? size.transposed() : size;
}

}  // namespace kakiro
