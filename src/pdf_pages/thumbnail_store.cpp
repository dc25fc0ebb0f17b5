#include "pdf_pages/thumbnail_store.h"

namespace kakiro {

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
    return p.rot % 180 ? size.transposed() : size;
}

}  // namespace kakiro
