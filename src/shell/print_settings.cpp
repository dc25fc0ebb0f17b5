#include "shell/print_settings.h"

#include <QPageRanges>
#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>

#include <algorithm>

namespace kakiro {
namespace {

// Qt keeps the CUPS options of its dialog ("number-up", "2", ...) under
// this property of the print engine (QPrintEngine::PPK_CupsOptions).
constexpr auto CUPS_OPTIONS = QPrintEngine::PrintEnginePropertyKey(0xfe00);

int pages_per_sheet(QPrinter& printer) {
    const QStringList options = printer.printEngine()->property(CUPS_OPTIONS).toStringList();
    const qsizetype at = options.indexOf(QStringLiteral("number-up"));
    return at >= 0 && at + 1 < options.size() ? std::max(1, options[at + 1].toInt()) : 1;
}

}  // namespace

print::PrintSettings print_settings_of(QPrinter& printer) {
    print::PrintSettings settings;
    settings.printer = printer.printerName();
    settings.copies = printer.copyCount();
    settings.collate = printer.collateCopies();
    settings.sides = printer.duplex() == QPrinter::DuplexLongSide    ? print::Sides::LongEdge
                     : printer.duplex() == QPrinter::DuplexShortSide ? print::Sides::ShortEdge
                                                                     : print::Sides::OneSided;
    // The dialog's "Pages" box keeps a list ("1,3-4"); its first and last
    // page alone would print the pages between.
    if (printer.printRange() == QPrinter::PageRange) settings.page_ranges = printer.pageRanges().toString();
    settings.pages_per_sheet = pages_per_sheet(printer);
    return settings;
}

}  // namespace kakiro
