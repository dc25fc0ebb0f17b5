/*
 * Copies the listed pages in order into one new document and saves it at the end, keeping the
 * opened sources in a map local to the call.
 */
#include "pdf_pages/page_writer.h"

#include <map>
#include <optional>

#include "engine/pdf/page_copier.h"

namespace kakiro {

bool write_page_list(const std::vector<PageToWrite>& pages, const QString& out_path, WriteProgress& progress) {
    std::map<int, pdf::Document> docs;
    pdf::PageCopier copy;
    for (const PageToWrite& p : pages) {
        if (progress.stop) return false;
        auto doc = docs.find(p.src);
        if (doc == docs.end()) doc = docs.emplace(p.src, p.file.open()).first;
        std::optional<int> rotation;
        // Added to the page's own turn: 270 and 180 give 450, so 90.
        if (p.rot != 0) rotation = (doc->second.page(p.pno).rotation() + p.rot) % 360;
        copy.append(doc->second, p.pno, rotation);
        ++progress.copied;
    }
    // A stop during the last copy still prevents the save.
    if (progress.stop) return false;
    copy.save(out_path);
    return true;
}

}  // namespace kakiro
