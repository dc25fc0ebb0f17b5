/*
 * Copies pages into one new PDF, in list order and with each entry's turn and crop, and saves only
 * at the end.
 */
#include "pdf_pages/page_list_writer.h"

#include <map>
#include <optional>

#include "engine/pdf/page_copier.h"

namespace kakiro {

bool write_page_list(const std::vector<PageToWrite>& pages, const QString& out_path, WriteProgress& progress) {
    std::map<int, pdf::Document> docs;
    pdf::PageCopier copy;
    for (const PageToWrite& p : pages) {
        if (progress.stop) return false;
        const PageEntry& e = p.entry;
        auto doc = docs.find(e.src);
        // Opened on first use and kept, so a source with many pages is opened once.
        if (doc == docs.end()) doc = docs.emplace(e.src, p.file.open()).first;
        std::optional<int> rotation;
        // Added to the page's own turn: 270 + 180 gives 90.
        if (e.rot != 0) rotation = (doc->second.page(e.pno).rotation() + e.rot) % 360;
        copy.append(doc->second, e.pno, rotation, e.crop);
        ++progress.copied;
    }
    if (progress.stop) return false;
    copy.save(out_path);
    return true;
}

}  // namespace kakiro
