/*
 * Starts the program in a fixed order: crash log, process setup, arguments, Qt application,
 * translations, dialogs, and then the main window and its event loop.
 */
#include "app/start_up.h"

#include "engine/paths.h"
#include "engine/process_setup.h"
#include "app/application.h"
#include "app/crash_log.h"
#include "shell/qt_dialogs.h"

namespace kakiro {
namespace {

struct StartArguments {
    QStringList files;
    QStringList refused;  // why each name that is not UTF-8 was left out
};

// Taken before Qt removes its own options from argv.
StartArguments arguments_after_program(int argc, char** argv) {
    StartArguments start;
    for (int i = 1; i < argc; ++i) {
        const QByteArray raw(argv[i]);
        if (const std::optional<QString> name = command_line_name(raw))
            start.files << *name;
        else
            start.refused << not_utf8_message(raw);
    }
    start.files = pdf_paths(start.files);
    return start;
}

}  // namespace

int run_app(int argc, char** argv, const TabFactory& tabs) {
    // Comes first so that a failure in any later step is logged; argc can be 0, and then no
    // program name is read.
    crash_log::install(argc > 0 ? argv[0] : "");
    set_up_process();
    const StartArguments start = arguments_after_program(argc, argv);
    Application app(argc, argv);
    install_japanese_translations(app);
    install_dialogs(std::make_unique<QtDialogs>());
    App window(start.files, tabs);
    window.show();
    // The names left out are held back until the window is shown, which gives the warning a
    // visible parent.
    if (!start.refused.isEmpty()) dialogs().show_warning(&window, QStringLiteral("確認"), start.refused.join(QLatin1Char('\n')));
    return app.exec();
}

}  // namespace kakiro
