#include "app/start_up.h"

#include <csignal>

#include "engine/paths.h"
#include "app/application.h"
#include "app/crash_log.h"
#include "shell/qt_dialogs.h"

namespace kakiro {
namespace {

// Taken before Qt removes its own options from argv.
QStringList arguments_after_program(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
    return args;
}

}  // namespace

int run_app(int argc, char** argv, const TabFactory& tabs) {
    crash_log::install(argc > 0 ? argv[0] : "");
    // Past a file-size limit a save fails with its reason instead of ending
    // the program with the user's work.
    std::signal(SIGXFSZ, SIG_IGN);
    const QStringList files = pdf_paths(arguments_after_program(argc, argv));
    Application app(argc, argv);
    install_japanese_translations(app);
    install_dialogs(std::make_unique<QtDialogs>());
    App window(files, tabs);
    window.show();
    return app.exec();
}

}  // namespace kakiro
