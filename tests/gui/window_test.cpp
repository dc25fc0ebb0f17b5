/*
 * Tests the main window: its tabs and size, keyboard focus, the tab chosen from the command line,
 * window placement and file drops. Most tests build an App from a list of file arguments and look
 * at its public members. The placement tests call centered_origin() and origin_beside() directly
 * with made-up screens, so they don't depend on the real one. The drop test swaps in tabs that
 * only record paths, passed to App through a TabFactory.
 */
#include <QGraphicsView>
#include <QListWidget>
#include <QMimeData>
#include <QTabWidget>
#include <QTabBar>
#include <QTest>
#include <QUrl>

#include "batch/run_tab.h"
#include "editor/editor_tab.h"
#include "pdf_pages/page_edit_tab.h"
#include "app/app.h"
#include "shell/window_placement.h"
#include "test_registry.h"

namespace kakiro {
namespace {

// Tabs that remember what the main window handed them.
class RecordingEditorTab : public EditorTab {
public:
    using EditorTab::EditorTab;
    // Replaces the tab's own drop handling, so the paths a test drops are stored and never opened.
    void handle_drop(const QStringList& paths) override { received.append(paths); }
    QList<QStringList> received;
};

class RecordingRunTab : public RunTab {
public:
    using RunTab::RunTab;
    void handle_drop(const QStringList& paths) override { received.append(paths); }
    QList<QStringList> received;
};

class RecordingPageEditTab : public PageEditTab {
public:
    using PageEditTab::PageEditTab;
    void handle_drop(const QStringList& paths) override { received.append(paths); }
    QList<QStringList> received;
};

// The order is editor, batch, page editor. The batch tab alone is also given the files from the
// command line.
TabFactory recording_tabs() {
    return {
        [](QWidget* nb) { return new RecordingEditorTab(nb); },
        [](QWidget* nb, const QStringList& files) { return new RecordingRunTab(nb, files); },
        [](QWidget* nb) { return new RecordingPageEditTab(nb); },
    };
}

// Acts out a drag as two events sent directly to `target`: an enter that must be accepted, then
// the drop. `mime` lives on the stack because both events point to it and are handled before this
// function returns. A failing QVERIFY2 marks the test as failed but returns only from this helper,
// so the calling test carries on.
void send_drop(QWidget* target, const QStringList& paths) {
    QMimeData mime;
    QList<QUrl> urls;
    // File URLs carry spaces and Japanese names through to the receiver, which the drop test
    // compares with the original paths.
    for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QVERIFY2(enter.isAccepted(), "drag enter refused");
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    QVERIFY2(drop.isAccepted(), "drop refused");
}

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void title_tabs_and_size() {
        App window({});
        QCOMPARE(window.windowTitle(), QStringLiteral("PDF Torvel Ver 1.00"));
        QCOMPARE(window.nb->count(), 3);
        QCOMPARE(window.nb->tabText(0), QStringLiteral("テンプレート作成"));
        QCOMPARE(window.nb->tabText(1), QStringLiteral("一括記入"));
        QCOMPARE(window.nb->tabText(2), QStringLiteral("ページ編集"));
        // Ties each position to its member, so the index used by the other tests means the same
        // tab as window.editor, window.runner or window.pager.
        QCOMPARE(window.nb->widget(0), static_cast<QWidget*>(window.editor));
        QCOMPARE(window.nb->widget(1), static_cast<QWidget*>(window.runner));
        QCOMPARE(window.nb->widget(2), static_cast<QWidget*>(window.pager));
        QCOMPARE(window.size(), QSize(980, 680));
    }

    // A click on a tab's header leaves the focus inside a tab, so the
    // shown tab's keys (Ctrl++, Ctrl+S...) work at once.
    void a_click_on_a_tab_header_keeps_the_focus_in_the_tabs() {
        App window({});
        window.show();
        window.activateWindow();
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // clicks have to wait for this.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTabBar* bar = window.nb->tabBar();
        // Starts with a tab other than the one shown at first, so every click in the list really
        // changes the tab, and ends by coming back to 0.
        for (int tab : {2, 0, 1, 0}) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
            QCOMPARE(window.nb->currentIndex(), tab);
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused);
            // isAncestorOf() does not count the widget itself, so a tab page that holds the focus
            // directly is compared separately.
            QVERIFY2(focused == window.nb->currentWidget() || window.nb->currentWidget()->isAncestorOf(focused),
                     focused->metaObject()->className());
        }
    }

    void first_tab_follows_pdf_arguments_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("shown");
        QTest::newRow("no PDF: editor") << QStringList{} << 0;
        // An upper-case extension counts as a PDF, and the file need not exist for the batch tab
        // to be chosen.
        QTest::newRow("a PDF: batch") << QStringList{"/nowhere/FORM.PDF"} << 1;
    }
    void first_tab_follows_pdf_arguments() {
        QFETCH(QStringList, files);
        QFETCH(int, shown);
        App window(files);
        QCOMPARE(window.nb->currentIndex(), shown);
    }

    void missing_and_repeated_arguments_reach_the_batch_list() {
        const QStringList files{"/nowhere/見積 書.pdf", "/nowhere/見積 書.pdf", "/nowhere/b.PDF"};
        App window(files);
        QCOMPARE(window.runner->files(), files);
        // The repeated path keeps a row of its own. A row shows just the file name and gives the
        // full path in its tooltip.
        QCOMPARE(window.runner->listbox->count(), 3);
        QCOMPARE(window.runner->listbox->item(0)->text(), QStringLiteral("見積 書.pdf"));
        QCOMPARE(window.runner->listbox->item(0)->toolTip(), files[0]);
    }

    void centring_arithmetic_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QPoint>("origin");
        // Half of the space left over: (1920 - 980) / 2 = 470 and (1080 - 680) / 2 = 200.
        QTest::newRow("1920x1080") << QSize(1920, 1080) << QPoint(470, 200);
        // (900 - 980) / 2 would be -40; it is held at 0 so that the window's left edge stays
        // visible.
        QTest::newRow("900 wide") << QSize(900, 1080) << QPoint(0, 200);
        // 301 / 2 gives 150 and 345 / 2 gives 172.
        QTest::newRow("odd sizes round down") << QSize(1281, 1025) << QPoint(150, 172);
        QTest::newRow("smaller both ways") << QSize(800, 600) << QPoint(0, 0);
    }
    void centring_arithmetic() {
        QFETCH(QSize, screen);
        QFETCH(QPoint, origin);
        QCOMPARE(centered_origin(screen, QSize(980, 680)), origin);
    }

    // A dialog of 400 x 300 beside a clicked point of a 1920 x 1080 screen:
    // never over the point, always on the screen.
    void placing_beside_a_point_data() {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QPoint>("origin");
        const QRect full(0, 0, 1920, 1080);
        // The dialog starts 16 to the right of the point and is centred on it vertically: 500 + 16
        // = 516 and 500 - 300 / 2 = 350.
        QTest::newRow("room on the right") << full << QPoint(500, 500) << QPoint(516, 350);
        // On the right it would end at 1816 + 400 = 2216, past 1920, so it goes to the left: 1800
        // - 16 - 400 = 1384.
        QTest::newRow("near the right edge: left") << full << QPoint(1800, 500) << QPoint(1384, 350);
        // Centring gives 20 - 150 = -130, which is raised to 0.
        QTest::newRow("near the top: kept on screen") << full << QPoint(500, 20) << QPoint(516, 0);
        // Neither side has room: the right would end at 716 of 600 and the left would start at
        // -116. The dialog goes 16 below the point instead, centred on it: 300 - 200 = 100 and 100
        // + 16 = 116.
        QTest::newRow("a narrow screen: below") << QRect(0, 0, 600, 1080) << QPoint(300, 100) << QPoint(100, 116);
    }
    void placing_beside_a_point() {
        QFETCH(QRect, screen);
        QFETCH(QPoint, point);
        QFETCH(QPoint, origin);
        const QPoint placed = origin_beside(screen, QSize(400, 300), point);
        QCOMPARE(placed, origin);
        QVERIFY(!QRect(placed, QSize(400, 300)).contains(point));
        QVERIFY(screen.contains(QRect(placed, QSize(400, 300))));
    }

    void drop_reaches_the_shown_tab_whichever_widget_received_it() {
        App window({}, recording_tabs());
        // These unchecked casts hold only because the window was built with recording_tabs().
        auto* editor = static_cast<RecordingEditorTab*>(window.editor);
        auto* runner = static_cast<RecordingRunTab*>(window.runner);
        auto* pager = static_cast<RecordingPageEditTab*>(window.pager);
        // The targets are the window itself and a widget inside each tab. Those in tabs not shown
        // get the drop too, and it must still go to the shown tab.
        const QList<QWidget*> targets{&window, window.editor->canvas->viewport(), window.runner->listbox->viewport(),
                                      window.pager->canvas};
        // A folder, a text file and a repeated path are included because the window must hand the
        // list on unfiltered and in order.
        const QStringList paths{"/tmp/フォルダ 1/見積 書.pdf", "/tmp/notes.txt", "/tmp/a folder", "/tmp/a.pdf",
                                "/tmp/a.pdf"};

        const QList<QList<QStringList>*> received{&editor->received, &runner->received, &pager->received};
        for (int tab = 0; tab < 3; ++tab) {
            window.nb->setCurrentIndex(tab);
            for (QWidget* target : targets) send_drop(target, paths);
            for (int other = 0; other < 3; ++other) {
                // One drop for each target, four in all, on the shown tab, and none on the other
                // two.
                const int expected = other == tab ? static_cast<int>(targets.size()) : 0;
                QCOMPARE(received[other]->size(), expected);
            }
            for (const QStringList& got : *received[tab]) QCOMPARE(got, paths);
            // Empties the record so that the next round can expect 0 from this tab.
            received[tab]->clear();
        }
    }
};

KAKIRO_GUI_TEST(WindowTest);

}  // namespace kakiro

#include "window_test.moc"
