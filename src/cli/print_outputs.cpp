/*
 * Turns the --print options into one print job and its outcome into the exit status this step adds
 * to the run's.
 */
#include "cli/print_outputs.h"

#include "cli/fill_command.h"
#include "cli/terminal_text.h"
#include "engine/print/print_job.h"

namespace kakiro::cli {
namespace {

print::PrintSettings print_settings(const FillOptions& options) {
    print::PrintSettings settings;
    // An empty name stands for the default printer. The fallback never decides anything here,
    // since print_outputs has returned already when print is absent.
    settings.printer = options.print.value_or(QString());
    settings.copies = options.copies;
    settings.sides = options.duplex == QLatin1String("long")    ? print::Sides::LongEdge
                     : options.duplex == QLatin1String("short") ? print::Sides::ShortEdge
                                                                : print::Sides::OneSided;
    return settings;
}

}  // namespace

int print_outputs(const FillOptions& options, const QStringList& files, const QString& title, QTextStream& err) {
    if (!options.print) return EXIT_ALL_FILLED;
    // Being asked to print with nothing written counts as a problem, so an unattended caller does
    // not take the run for printed.
    if (files.isEmpty()) {
        err << terminal_text(QStringLiteral("印刷: 書き出したファイルがないため印刷しません")) << '\n';
        return EXIT_PROBLEMS;
    }
    const print::PrintOutcome outcome = print::print_pdfs(files, print_settings(options), title);
    err << terminal_text(QStringLiteral("印刷: %1").arg(outcome.message)) << '\n';
    err.flush();
    return outcome.sent ? EXIT_ALL_FILLED : EXIT_PROBLEMS;
}

}  // namespace kakiro::cli
