// The batch tab filling 100 one-page forms: the longest time the window did
// not get back to its events during the run, which is on its own thread.

#include <QApplication>
#include <QPushButton>

#include <cstdio>

#include "batch/run_tab.h"
#include "engine/records/template_file.h"
#include "event_loop_watch.h"
#include "pdf_fixture.h"
#include "scripted_dialogs.h"
#include "temp_home.h"

int main(int argc, char** argv) {
    using namespace kakiro;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::TempHome home;
    QApplication app(argc, argv);
    constexpr int FILES = 100;
    QStringList pdfs;
    for (int i = 0; i < FILES; ++i) {
        pdfs << home.file(QStringLiteral("f%1.pdf").arg(i, 3, 10, QLatin1Char('0')));
        testing::write_pdf(pdfs.last(), {testing::FixturePage{}});
    }
    const QString tpl = home.file("t.kktpl.json");
    write_template(tpl, Json{{"name", "t"}, {"fields", Json::array({Json{{"value", "X"}, {"x", 72}, {"y", 72}}})}});

    testing::ScopedDialogs fake;
    fake->answer(tpl);
    RunTab tab(nullptr, pdfs);
    tab.btn_pick_template->click();
    bench::EventLoopWatch watch;
    watch.start();
    tab.btn_run->click();
    bench::run_until([&] { return !tab.running(); });
    std::printf("batch tab: longest stall of the window during %d files: %.1f ms (run %.0f ms)\n", FILES,
                watch.longest_ms(), watch.elapsed_ms());
    return 0;
}
