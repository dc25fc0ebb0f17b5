#pragma once

#include <QString>
#include <QStringList>

namespace kakiro::print {

// How the pages go onto paper.
enum class Sides { OneSided, LongEdge, ShortEdge };

// What a print asks of the printer; the printer's own defaults where unset.
struct PrintSettings {
    QString printer;  // empty: the system's default printer
    int copies = 1;
    bool collate = true;  // 部単位: each copy of the run whole, in order
    Sides sides = Sides::OneSided;
    QString page_ranges;  // "1-3,5" of every file; empty: all pages
    int pages_per_sheet = 1;
};

// What became of a print.
struct PrintOutcome {
    bool sent = false;
    int job = 0;      // CUPS's job number, once it has the job
    QString message;  // in Japanese: where it was sent, or why not
};

// Sends `files` (PDFs, in this order) to CUPS as one job named `title`,
// as they are (vector, not pictures), with `settings`. A printer that is
// missing, stopped or refusing jobs is found before anything is sent; a job
// that fails while its files are sent is cancelled, so nothing of it
// prints and trying again prints the run once.
PrintOutcome print_pdfs(const QStringList& files, const PrintSettings& settings, const QString& title);

}  // namespace kakiro::print
