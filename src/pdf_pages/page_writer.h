#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "pdf_pages/page_entry.h"
#include "pdf_pages/source_file.h"
#include "shell/job_worker.h"

namespace kakiro {

// One page of an output: the entry's page of a source, turned and cropped
// as the entry says.
struct PageToWrite {
    PageEntry entry;
    SourceFile file;

    bool operator==(const PageToWrite&) const = default;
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

// One output written on a worker thread, with its progress shared.
struct PageWriteJob {
    std::vector<PageToWrite> pages;
    QString out_path;
    std::shared_ptr<WriteProgress> progress;

    bool operator==(const PageWriteJob&) const = default;
};

struct PageWriteOutcome {
    bool written = false;  // false when stopped
    QString failure;       // why it failed, when it did
};

// What the worker runs: write_page_list, its failure as a message.
std::optional<PageWriteOutcome> write_in_worker(std::monostate&, const PageWriteJob& job, const pdf::RenderCancel&);

using PageWriteWorker = JobWorker<PageWriteJob, PageWriteOutcome, std::monostate>;

}  // namespace kakiro
