// The page editor on a 300-page PDF, offscreen: the time until every
// thumbnail is drawn next to `mutool draw` rendering the same pages at
// thumbnail size, and writing all pages reordered next to `qpdf --pages`
// writing the same order. Medians of 3 runs. Then, for a 50-page scanned
// file and a 1,000-page text file: the time until the first screen of
// thumbnails is painted, and the longest time the GUI thread was busy
// while they opened and their thumbnails came.

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "engine/pdf/document.h"
#include "event_loop_watch.h"
#include "large_file.h"
#include "median_time.h"
#include "pdf_fixture.h"
#include "pdf_pages/page_edit_tab.h"
#include "pdf_pages/page_grid.h"
#include "run_tool.h"
#include "scanned_file.h"
#include "scripted_dialogs.h"
#include "temp_home.h"

namespace {

using kakiro::bench::run_tool;
using kakiro::bench::run_until;

constexpr int PAGES = 300;
constexpr int RUNS = 3;
constexpr int SCANNED_PAGES = 50;
constexpr int TEXT_PAGES = 1000;
constexpr int INTERLEAVED = 500;
constexpr int SCANS = 100;

// A scanned page as a JPEG: A5 at 150 dpi, grey noise and a mark.
void write_scan(const QString& path, int seed) {
    QImage scan(874, 1240, QImage::Format_RGB32);
    quint32 state = quint32(seed) * 2654435761u + 1;
    for (int y = 0; y < scan.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(scan.scanLine(y));
        for (int x = 0; x < scan.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            const int grey = 200 + int(state >> 27);
            line[x] = qRgb(grey, grey, grey);
        }
    }
    scan.setDotsPerMeterX(5906);  // 150 dpi
    scan.setDotsPerMeterY(5906);
    scan.save(path, "JPEG", 80);
}

double median_ms(const std::function<void()>& work) {
    return kakiro::bench::median_ms(RUNS, work);
}

void write_form(const QString& path, int count = PAGES) {
    QList<kakiro::testing::FixturePage> pages(count);
    for (int i = 0; i < count; ++i) {
        pages[i].texts.append({72, 780, 20, "Page " + QByteArray::number(i + 1)});
        for (int line = 0; line < 40; ++line)
            pages[i].texts.append({72, 740.0 - 16 * line, 10, "Item " + QByteArray::number(line) + "  Description  1,000  Remarks"});
    }
    kakiro::testing::write_pdf(path, pages);
}

// Moves the first page behind the second row by a mouse drag.
void drag_first_page(kakiro::PageEditTab& tab) {
    QWidget* viewport = tab.canvas->viewport();
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), viewport->mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    };
    const QPoint first(kakiro::CELL_W / 2, kakiro::CELL_H / 2);
    const QPoint target(tab.cols() * kakiro::CELL_W - 10, kakiro::CELL_H + 100);
    send(QEvent::MouseButtonPress, first, Qt::LeftButton);
    send(QEvent::MouseMove, target, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, target, Qt::NoButton);
}

// Lets the event loop run until `done`.
// Every cell in view has its thumbnail (or its note that it cannot show).
bool first_screen_complete(const kakiro::PageEditTab& tab) {
    const auto [first, last] = tab.canvas->visible_range();
    for (int i = first; i <= last; ++i)
        if (!tab.thumbnail(i) && !tab.thumbnail_failed(i)) return false;
    return !tab.pages().empty();
}

struct OpenTimes {
    double first_screen = 0;  // ms from the drop to the first screen painted
    double blocked = 0;       // the longest ms the GUI thread did not get back to its events
};

// Opens `file` in a fresh tab and watches the event loop: a 1 ms timer
// notes every stretch it could not fire, until every thumbnail has come.
OpenTimes open_and_watch(const QString& file) {
    kakiro::PageEditTab tab(nullptr);
    tab.resize(1000, 800);
    tab.show();
    QCoreApplication::processEvents();
    kakiro::bench::EventLoopWatch watch;
    OpenTimes times;
    watch.start();
    tab.handle_drop({file});
    run_until([&] { return first_screen_complete(tab); });
    tab.canvas->viewport()->repaint();
    times.first_screen = watch.elapsed_ms();
    run_until([&] { return !tab.thumbnails_pending(); });
    times.blocked = watch.longest_ms();
    return times;
}

// Lets the event loop run for `ms`.
void run_for(int ms) {
    bool over = false;
    QTimer::singleShot(ms, [&] { over = true; });
    run_until([&] { return over; });
}

// Scrolls the grid a screen at a time to the end and back, as a reader
// would, every thumbnail in view drawn before the next screen.
void scroll_to_the_end_and_back(kakiro::PageEditTab& tab) {
    QScrollBar* bar = tab.canvas->verticalScrollBar();
    const auto screen_by_screen = [&](int step) {
        while (true) {
            run_until([&] { return first_screen_complete(tab); });
            const int next = std::clamp(bar->value() + step, bar->minimum(), bar->maximum());
            if (next == bar->value()) return;
            bar->setValue(next);
            run_for(1);
        }
    };
    screen_by_screen(bar->pageStep());
    screen_by_screen(-bar->pageStep());
    run_until([&] { return !tab.thumbnails_pending(); });
}

// A shown tab of the bench's size opening `files`, scrolled to the end and back.
void open_and_scroll(kakiro::PageEditTab& tab, const QStringList& files) {
    tab.resize(1000, 800);
    tab.show();
    tab.handle_drop(files);
    scroll_to_the_end_and_back(tab);
}

// The most memory the process has held, in MB.
long peak_memory_mb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) / 1024;
    }
    return -1;
}

// In a process of its own, so that neither the files' making nor the
// other measurements count: the 50 scanned and 1,000 text pages open in
// one tab, scrolled to the end and back.
int memory_run(const QString& scanned, const QString& text) {
    kakiro::PageEditTab tab(nullptr);
    open_and_scroll(tab, {scanned, text});
    std::printf("memory: %ld MB with %d scanned and %d text pages open\n", peak_memory_mb(), SCANNED_PAGES, TEXT_PAGES);
    return 0;
}

struct Renders {
    int renders = 0;
    int in_view = 0;
};

// The 1,000-page text file scrolled to the end and back: how many
// thumbnails were rendered, and the cells in view.
Renders count_renders(const QString& text) {
    kakiro::PageEditTab tab(nullptr);
    open_and_scroll(tab, {text});
    const auto [first, last] = tab.canvas->visible_range();
    return {tab.thumbnail_renders(), last - first + 1};
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    kakiro::testing::TempHome home;
    QApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--memory") == 0) return memory_run(argv[2], argv[3]);
    const QString form = home.file("pages.pdf");
    write_form(form);

    const double grid = median_ms([&] {
        kakiro::PageEditTab tab(nullptr);
        tab.resize(1000, 800);
        tab.show();
        tab.handle_drop({form});
        run_until([&] { return !tab.thumbnails_pending(); });
        tab.canvas->viewport()->repaint();
    });
    const double render_floor = median_ms([&] {
        run_tool("mutool", {"draw", "-q", "-w", "130", "-h", "165", "-o", home.file("thumb%d.png"), form});
    });

    kakiro::PageEditTab tab(nullptr);
    tab.resize(1000, 800);
    tab.show();
    tab.handle_drop({form});
    drag_first_page(tab);
    QStringList order;
    for (const kakiro::PageEntry& p : tab.pages()) order << QString::number(p.pno + 1);
    kakiro::testing::ScopedDialogs dialogs;
    const double write = median_ms([&] {
        QFile::remove(home.file("written.pdf"));  // so that no replace question comes
        dialogs->answer(home.file("written.pdf"));
        tab.btn_save_all->click();
    });
    const double write_floor = median_ms([&] {
        run_tool("qpdf", {"--empty", "--pages", form, order.join(','), "--", home.file("qpdf.pdf")});
    });

    // A duplex scan of 2 x 500 pages put together and written, against
    // qpdf --collate of the same files (the backs turned round first).
    const QString fronts = home.file("fronts.pdf");
    const QString backs = home.file("backs.pdf");
    write_form(fronts, INTERLEAVED);
    write_form(backs, INTERLEAVED);
    const double interleave = median_ms([&] {
        kakiro::PageEditTab duplex(nullptr);
        duplex.handle_drop({fronts, backs});
        dialogs->answer(QStringLiteral("yes"));  // backs as scanned
        duplex.command("interleave")->trigger();
        QFile::remove(home.file("duplex.pdf"));
        dialogs->answer(home.file("duplex.pdf"));
        duplex.btn_save_all->click();
    });
    const double interleave_floor = median_ms([&] {
        run_tool("qpdf", {"--collate", "--empty", "--pages", fronts, backs, "z-1", "--", home.file("qpdf_duplex.pdf")});
    });
    if (kakiro::pdf::Document::open(home.file("duplex.pdf")).page_count() != 2 * INTERLEAVED) {
        std::fprintf(stderr, "the interleaved PDF lacks pages\n");
        return 1;
    }

    // 100 scans as JPEGs (A5 at 150 dpi, noise so they do not shrink to
    // nothing) added as pages and written, against img2pdf making the same
    // PDF; the output against the JPEGs together.
    QStringList scans;
    qint64 jpeg_bytes = 0;
    for (int i = 0; i < SCANS; ++i) {
        scans << home.file(QStringLiteral("scan%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
        write_scan(scans.last(), i);
        jpeg_bytes += QFileInfo(scans.last()).size();
    }
    const double images = median_ms([&] {
        kakiro::PageEditTab album(nullptr);
        album.handle_drop(scans);
        QFile::remove(home.file("scans.pdf"));
        dialogs->answer(home.file("scans.pdf"));
        album.btn_save_all->click();
    });
    const double images_floor = median_ms([&] { run_tool("img2pdf", QStringList(scans) << "-o" << home.file("img2pdf.pdf")); });
    const double growth = double(QFileInfo(home.file("scans.pdf")).size()) / double(jpeg_bytes) - 1;

    const QString large = home.file("large.pdf");
    kakiro::bench::write_large_file(large);
    kakiro::PageEditTab large_tab(nullptr);
    large_tab.show();
    large_tab.handle_drop({large});
    const double large_write = median_ms([&] {
        QFile::remove(home.file("large_written.pdf"));
        dialogs->answer(home.file("large_written.pdf"));
        large_tab.btn_save_all->click();
    });
    const double large_floor = kakiro::bench::clean_floor_ms(large, home.file("large_clean.pdf"), RUNS);

    const QString scanned = home.file("scanned.pdf");
    kakiro::bench::write_scanned_file(scanned, SCANNED_PAGES);
    const QString text = home.file("text.pdf");
    write_form(text, TEXT_PAGES);
    const OpenTimes scanned_times = open_and_watch(scanned);
    const OpenTimes text_times = open_and_watch(text);
    const Renders renders = count_renders(text);

    if (kakiro::pdf::Document::open(home.file("written.pdf")).page_count() != PAGES) {
        std::fprintf(stderr, "the written PDF lacks pages\n");
        return 1;
    }
    std::printf("pages: %d\n", PAGES);
    std::printf("grid:  %.1f ms until every thumbnail is drawn\n", grid);
    std::printf("mutool draw at thumbnail size: %.1f ms\n", render_floor);
    std::printf("write: %.1f ms for all pages reordered\n", write);
    std::printf("qpdf --pages, same order: %.1f ms\n", write_floor);
    std::printf("large: %.0f ms to write 85,000 objects in object streams\n", large_write);
    std::printf("mutool clean -ggz, same file: %.0f ms\n", large_floor);
    std::printf("ratio: %.2f (large file)\n", large_write / large_floor);
    std::printf("interleave: 2 x %d pages in %.0f ms, ratio %.2f (qpdf --collate: %.0f ms)\n", INTERLEAVED, interleave,
                interleave / interleave_floor, interleave_floor);
    std::printf("images: %d JPEG pages in %.0f ms, ratio %.2f (img2pdf: %.0f ms); the PDF %+.2f %% against the JPEGs\n",
                SCANS, images, images / images_floor, images_floor, growth * 100);
    std::printf("ratio: %.2f %.2f\n", grid / render_floor, write / write_floor);
    std::printf("first screen: %.0f ms (%d scanned pages), %.0f ms (%d text pages)\n", scanned_times.first_screen,
                SCANNED_PAGES, text_times.first_screen, TEXT_PAGES);
    std::printf("blocked: %.0f ms (%d scanned pages), %.0f ms (%d text pages)\n", scanned_times.blocked, SCANNED_PAGES,
                text_times.blocked, TEXT_PAGES);
    std::printf("thumbnail renders: %d for %d pages (%d cells in view), scrolled to the end and back\n",
                renders.renders, TEXT_PAGES, renders.in_view);
    std::fflush(stdout);
    QProcess memory;
    memory.setProcessChannelMode(QProcess::ForwardedChannels);
    memory.start(QCoreApplication::applicationFilePath(), {"--memory", scanned, text});
    memory.waitForFinished(-1);
    return 0;
}
