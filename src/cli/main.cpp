// kakiro-fill: the batch tab's run without a window, for unattended use.

#include <QTextStream>

#include <clocale>
#include <cstdio>

#include "cli/fill_command.h"
#include "engine/process_setup.h"

int main(int argc, char** argv) {
    kakiro::set_up_process();
    std::setlocale(LC_ALL, "");  // the system's messages in the user's language, as Qt would set it
    QTextStream out(stdout);
    QTextStream err(stderr);
    kakiro::cli::FillOptions options;
    try {
        options = kakiro::cli::parse_fill_options(kakiro::cli::decode_arguments(argc, argv));
    } catch (const kakiro::cli::UsageError& e) {
        err << "kakiro-fill: " << QString::fromUtf8(e.what()) << "\n\n" << kakiro::cli::usage_text();
        return kakiro::cli::EXIT_USAGE;
    }
    return kakiro::cli::run_fill_command(options, out, err);
}
