#pragma once

#include <QString>

#include <atomic>
#include <vector>

#include "pdf_pages/page_entry.h"
#include "pdf_pages/source_file.h"

namespace kakiro {

// One page of an output: the entry's page of a source, turned and cropped
// as the entry says.
struct PageToWrite {
    PageEntry entry;
    SourceFile file;
};

// Progress of a write on another thread: pages copied so far, and the
// request to stop.
struct WriteProgress {
    std::atomic<int> copied{0};
    std::atomic<bool> stop{false};
};

// Writes `pages` to a new PDF at `out_path` on the calling thread, with
// its own copies of the sources. Returns false when stopped before the end
// (nothing is written then); throws std::exception on failure.
bool write_page_list(const std::vector<PageToWrite>& pages, const QString& out_path, WriteProgress& progress);

}  // namespace kakiro
