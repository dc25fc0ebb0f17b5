// The template editor, offscreen. On a generated full-page photo page: the
// longest time the GUI thread is busy for one "＋" step from 125 % to
// 500 % and for five Ctrl+wheel notches 20 ms apart, and the process's
// memory at 500 % wherever the view is. On a generated A4 form: opening
// and rendering the first page at fit width next to MuPDF opening and
// rendering the same page at the same scale; then, with 200 fields on that
// page (20 pickups, 10 seals), one overlay redraw, one hover event and a
// move drag.

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "editor/editor_tab.h"
#include "editor/editor_toolbar.h"
#include "editor/field_panel.h"
#include "engine/pdf/document.h"
#include "engine/records/field.h"
#include "engine/records/json.h"
#include "engine/stores/stamp_library.h"
#include "event_loop_watch.h"
#include "median_time.h"
#include "pdf_fixture.h"
#include "scanned_file.h"
#include "temp_home.h"
#include "test_files.h"

namespace {

using kakiro::Json;
using kakiro::bench::run_until;

void write_form(const QString& path) {
    kakiro::testing::FixturePage page;
    page.texts.append({72, 780, 20, "Estimate"});
    for (int line = 0; line < 40; ++line)
        page.texts.append({72, 740.0 - 16 * line, 10, "Item " + QByteArray::number(line) + "  Description  1,000  Remarks"});
    kakiro::testing::write_pdf(path, {page});
}

// 200 fields in a grid over the page: every tenth a pickup, every twentieth a seal.
Json two_hundred_fields(const QString& seal_id) {
    Json fields = Json::array();
    for (int i = 0; i < 200; ++i) {
        const double x = 40 + (i % 10) * 52;
        const double y = 60 + (i / 10) * 38;
        Json field{{"type", "fixed"}, {"fontsize", 9}, {"value", "欄" + std::to_string(i)}, {"page", 0}, {"x", x}, {"y", y}};
        if (i % 20 == 5) field = Json{{"type", "image"}, {"stamp_id", kakiro::to_utf8(seal_id)}, {"page", 0},
                                      {"x", x}, {"y", y}, {"w", 30}, {"h", 30}};
        else if (i % 10 == 0) field = Json{{"type", "pickup"}, {"page", 0}, {"x", x}, {"y", y},
                                           {"src_rect", Json::array({60, 60 + (i / 10) * 16, 400, 74 + (i / 10) * 16})}};
        fields.push_back(field);
    }
    return fields;
}

// Polls rather than sleeps in the event loop: waking a sleeping thread
// costs this VM about 0.6 ms at random, half of the render being timed.
void wait_for_page(const kakiro::EditorTab& tab) {
    while (!tab.display().settled()) QCoreApplication::processEvents();
}

// The process's resident memory, in MB.
double resident_mb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    return 0;
}

struct PhotoTimes {
    double zoom_step_blocked = 0;  // ms, the worst "＋" step
    double wheel_blocked = 0;      // ms
    double memory_at_500 = 0;      // MB, the most seen while scrolling
};

PhotoTimes photo_page_times(const QString& photo) {
    kakiro::EditorTab tab(nullptr);
    tab.resize(1000, 760);
    tab.show();
    tab.handle_drop({photo});
    wait_for_page(tab);
    kakiro::bench::EventLoopWatch watch;
    PhotoTimes times;
    tab.toolbar->btn_zoom_in->click();  // 125 %
    wait_for_page(tab);
    while (tab.toolbar->zoom_lbl->text() != QStringLiteral("500%")) {
        watch.start();
        tab.toolbar->btn_zoom_in->click();
        wait_for_page(tab);
        times.zoom_step_blocked = std::max(times.zoom_step_blocked, watch.longest_ms());
    }
    QScrollBar* down = tab.canvas->verticalScrollBar();
    QScrollBar* across = tab.canvas->horizontalScrollBar();
    for (const double at : {0.0, 0.5, 1.0}) {
        down->setValue(static_cast<int>(down->maximum() * at));
        across->setValue(static_cast<int>(across->maximum() * at));
        wait_for_page(tab);
        times.memory_at_500 = std::max(times.memory_at_500, resident_mb());
    }

    tab.toolbar->btn_fit->click();
    tab.toolbar->btn_zoom_in->click();
    wait_for_page(tab);
    QWidget* viewport = tab.canvas->viewport();
    const QPointF middle = QRectF(viewport->rect()).center();
    watch.start();
    for (int notch = 0; notch < 5; ++notch) {
        QWheelEvent wheel(middle, viewport->mapToGlobal(middle), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
        const double next = watch.elapsed_ms() + 20;
        run_until([&] { return watch.elapsed_ms() >= next; });
    }
    wait_for_page(tab);
    times.wheel_blocked = watch.longest_ms();
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    kakiro::testing::TempHome home;
    QApplication app(argc, argv);
    const QString photo = home.file("photo.pdf");
    kakiro::bench::write_scanned_file(photo, 1);
    const PhotoTimes photo_times = photo_page_times(photo);

    const QString form = home.file("form.pdf");
    write_form(form);
    const QString seal_file = home.file("seal.png");
    kakiro::testing::write_bytes(seal_file, kakiro::testing::png_bytes(120, 120));
    const QString seal_id = *kakiro::add_stamp(QStringLiteral("社印"), seal_file);

    kakiro::EditorTab tab(nullptr);
    tab.resize(1000, 760);
    tab.show();
    tab.handle_drop({form});
    wait_for_page(tab);
    const double zoom = tab.zoom();
    // Alternately, so that a slower moment of the machine falls on both.
    std::vector<double> opens;
    std::vector<double> floors;
    for (int i = 0; i < 41; ++i) {
        opens.push_back(kakiro::bench::median_ms(1, [&] {
            tab.handle_drop({form});
            wait_for_page(tab);
        }));
        floors.push_back(kakiro::bench::median_ms(1, [&] { kakiro::pdf::Document::open(form).page(0).render_rgb(zoom, 0); }));
    }
    const double open = kakiro::bench::median_ms(opens);
    const double floor = kakiro::bench::median_ms(floors);

    tab.replace_fields(two_hundred_fields(seal_id));
    QListWidget* list = tab.panel->flist;
    int row = 0;
    // One selection change, the overlay's restyle, and the event loop's work
    // that follows it (the scene's bookkeeping and the paint of the canvas).
    QCoreApplication::processEvents();
    const double redraw = kakiro::bench::median_ms(101, [&] {
        list->item(row)->setSelected(!list->item(row)->isSelected());
        QCoreApplication::processEvents();
        row = (row + 1) % list->count();
    });

    // A change of the fields (an edit, an undo): the list and every field's
    // items built anew, and the paint that follows.
    const Json fields = kakiro::records_of(tab.model().fields);
    const double rebuild = kakiro::bench::median_ms(21, [&] {
        tab.replace_fields(fields);
        QCoreApplication::processEvents();
    });

    // 200 texts in boxes, wrapped and shrunk by the fill's own layout: the
    // redraw after a selection change, and the rebuild after a change.
    Json boxed = Json::array();
    for (int i = 0; i < 200; ++i) {
        const double x = 40 + (i % 10) * 52;
        const double y = 60 + (i / 10) * 38;
        boxed.push_back(Json{{"type", "fixed"}, {"value", "大阪府大阪市北区梅田1-1-1 総務部"}, {"fontsize", 12}, {"page", 0},
                             {"x", x}, {"y", y}, {"box", {x, y, 48, 34}}, {"min_size", 4}});
    }
    tab.replace_fields(boxed);
    QCoreApplication::processEvents();
    const double box_redraw = kakiro::bench::median_ms(101, [&] {
        list->item(row % list->count())->setSelected(!list->item(row % list->count())->isSelected());
        QCoreApplication::processEvents();
        ++row;
    });
    const double box_rebuild = kakiro::bench::median_ms(21, [&] {
        tab.replace_fields(boxed);
        QCoreApplication::processEvents();
    });

    // A resize drag of one boxed text among the 200 by its corner handle:
    // each motion lays out and draws that field alone, and the paint that follows.
    QWidget* viewport = tab.canvas->viewport();
    const auto mouse = [&](QEvent::Type type, QPoint at) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    };
    const QPoint corner = tab.canvas->mapFromScene(tab.view().to_canvas(QPointF(40 + 48, 60 + 34)));
    mouse(QEvent::MouseButtonPress, corner);
    int grown = 0;
    const double resize_step = kakiro::bench::median_ms(41, [&] {
        mouse(QEvent::MouseMove, corner + QPoint(++grown % 20, 0));
        QCoreApplication::processEvents();
    });
    mouse(QEvent::MouseButtonRelease, corner);
    QCoreApplication::processEvents();
    if (!tab.can_undo()) {
        std::fprintf(stderr, "the resize changed nothing\n");
        return 1;
    }
    tab.replace_fields(fields);
    QCoreApplication::processEvents();

    // Over the last field of the page, so every hit test scans all 200.
    const QPoint over = tab.canvas->mapFromScene(tab.view().to_canvas(QPointF(40 + 9 * 52 + 4, 60 + 19 * 38 - 3)));
    const double hover = kakiro::bench::median_ms(201, [&] {
        QMouseEvent move(QEvent::MouseMove, QPointF(over), viewport->mapToGlobal(QPointF(over)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
    });
    if (viewport->cursor().shape() != Qt::PointingHandCursor) {
        std::fprintf(stderr, "the hover did not find the last field\n");
        return 1;
    }

    // A move drag of one field among the 200: each motion shifts that
    // field's items; the release stores the position and redraws.
    const QPoint grip = tab.canvas->mapFromScene(tab.view().to_canvas(QPointF(40 + 52, 60)));
    std::vector<double> motions;
    std::vector<double> releases;
    for (int round = 0; round < 21; ++round) {
        mouse(QEvent::MouseButtonPress, grip);
        int step = 0;
        motions.push_back(kakiro::bench::median_ms(41, [&] { mouse(QEvent::MouseMove, grip + QPoint(++step, 0)); }));
        releases.push_back(kakiro::bench::median_ms(1, [&] {
            mouse(QEvent::MouseButtonRelease, grip + QPoint(step, 0));
            QCoreApplication::processEvents();
        }));
        if (round == 0 && !tab.can_undo()) {
            std::fprintf(stderr, "the drag moved nothing\n");
            return 1;
        }
        mouse(QEvent::MouseButtonPress, grip + QPoint(step, 0));  // and back, for the next round
        mouse(QEvent::MouseMove, grip);
        mouse(QEvent::MouseButtonRelease, grip);
        QCoreApplication::processEvents();
    }

    std::printf("zoom: %.3f (fit width %d px)\n", zoom, tab.canvas->viewport()->width());
    std::printf("open and render page 1: %.2f ms\n", open);
    std::printf("MuPDF open and render at the same scale: %.2f ms\n", floor);
    std::printf("overlay redraw, 200 fields: %.2f ms\n", redraw);
    std::printf("overlay rebuild after a change of the fields, 200 fields: %.2f ms\n", rebuild);
    std::printf("overlay redraw, 200 box fields: %.2f ms (rebuild after a change: %.2f ms)\n", box_redraw, box_rebuild);
    std::printf("hover event, 200 fields: %.3f ms\n", hover);
    std::printf("resize step of one field among 200 box fields: %.3f ms\n", resize_step);
    std::printf("move drag, 200 fields: %.4f ms per motion event, %.2f ms per release\n", kakiro::bench::median_ms(motions),
                kakiro::bench::median_ms(releases));
    std::printf("ratio: %.2f\n", open / floor);
    std::printf("zoom step blocked: %.0f ms\n", photo_times.zoom_step_blocked);
    std::printf("wheel burst blocked: %.0f ms\n", photo_times.wheel_blocked);
    std::printf("memory at 500%%: %.0f MB\n", photo_times.memory_at_500);
    return 0;
}
