#pragma once

#include <QString>

#include <vector>

#include "pdf_pages/page_entry.h"

namespace kakiro {

// Writes a sequence of page entries of the open sources to a new PDF the
// user names, and reports the outcome. The sources are never written; the
// writing runs on another thread under a progress box, so the window never
// freezes.
class PageExport {
public:
    explicit PageExport(const std::vector<Source>& sources) : sources_(sources) {}

    // Asks for the target (proposing the first opened file's stem +
    // `name_tail`), writes `entries` there and reports; `done_text` takes
    // the page count and the path.
    void write_with_report(std::vector<PageEntry> entries, const QString& name_tail,
                           const QString& done_text) const;

    // Writes each group to a file of its own in a folder the user picks,
    // named {the first opened file's stem}_001.pdf, _002…, and reports. No
    // file is written when a name is an open source; existing ones are
    // asked about once. A stop ends the split after the file being written.
    void split_with_report(const std::vector<std::vector<PageEntry>>& groups) const;

    // Asks the print dialog, writes `entries` to a file of its own that
    // goes to the printer as one job, and says where it went or why not.
    void print_with_report(const std::vector<PageEntry>& entries) const;

private:
    // False when the user stopped it; throws std::exception on failure.
    bool write_pages(const std::vector<PageEntry>& entries, const QString& out_path) const;
    QString ask_save(const QString& default_name) const;
    QString first_path() const;
    bool is_open_source(const QString& path) const;
    bool confirm_replace(const QString& path) const;

    const std::vector<Source>& sources_;
};

}  // namespace kakiro
