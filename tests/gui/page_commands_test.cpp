// Undo and redo, keys, cancelled drags, added pages, thumbnail sizes and
// large files in the page editor.

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <map>

#include "checking_tools.h"
#include "engine/filling/fill_pdf.h"
#include "engine/records/template_file.h"
#include "page_fixtures.h"
#include "pdf_pages/page_preview.h"
#include "pdf_pages/page_list_writer.h"
#include "pdf_pages/thumbnail_schedule.h"
#include "scripted_dialogs.h"
#include "test_registry.h"

namespace kakiro {
namespace {

using namespace page_fixtures;

// A copy of what a command may change in the tab: the page list and the selection. The tests take
// one before and one after a command and compare the two.
struct State {
    std::vector<PageEntry> pages;
    std::set<int> selected;
    bool operator==(const State&) const = default;
};

// Both members are held by value, so a snapshot stays as it was while later commands change the
// tab.
State state_of(const PageEditTab& tab) {
    return {tab.pages(), tab.selected()};
}

// Gives src:pno:rot for each page and then the selected indexes, so that a failed QCOMPARE shows
// both states as text. Two pages with src 0, the second turned right and selected, give "0:0:0
// 0:1:90 | 1". The set iterates in ascending order, so the order of clicks does not matter. Other
// fields, such as crop, are not in the text; a test on them has to read pages() itself.
QString describe(const State& s) {
    QStringList pages;
    for (const PageEntry& p : s.pages) pages << QStringLiteral("%1:%2:%3").arg(p.src).arg(p.pno).arg(p.rot);
    QStringList selected;
    for (const int i : s.selected) selected << QString::number(i);
    return pages.join(' ') + " | " + selected.join(' ');
}

// Press, one move and release, all sent to the viewport and in its coordinates. The last argument
// is the set of buttons still held after the event, which is why the release passes NoButton.
void drag(PageEditTab& tab, QPoint from, QPoint to) {
    QWidget* viewport = tab.canvas->viewport();
    send_mouse(viewport, QEvent::MouseButtonPress, from, NONE, Qt::LeftButton);
    send_mouse(viewport, QEvent::MouseMove, to, NONE, Qt::LeftButton);
    send_mouse(viewport, QEvent::MouseButtonRelease, to, NONE, Qt::NoButton);
}

// Qt counts a wheel turn in eighths of a degree, and a usual notch of 15 degrees is 120. A
// negative count turns the wheel the other way. sendEvent returns after the event is handled, so
// the caller can read the new metrics at once.
void ctrl_wheel(PageEditTab& tab, int notches) {
    QWidget* viewport = tab.canvas->viewport();
    const QPointF at(10, 10);
    QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &event);
}

// The preview windows that are open.
QList<PagePreview*> previews() {
    QList<PagePreview*> found;
    // A closed window can stay in topLevelWidgets() until it is deleted, so only visible ones
    // count.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<PagePreview*>(w); preview && preview->isVisible()) found << preview;
    return found;
}

}  // namespace

// Qt Test runs init() and cleanup() around each test and each data row, so every run starts with
// an empty home_ of its own. The helpers below write into home_ and work only between those two
// calls.
class PageCommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TempHome> home_;

    // first is the number in the first page's label: pdf("b.pdf", 2, 5) has the pages P5 and P6.
    QString pdf(const QString& name, int pages, int first = 1, int rotate = 0) {
        return labelled_pdf(*home_, name, pages, first, rotate);
    }

    // A tab of P1..P4 with P2 and P3 selected.
    std::unique_ptr<PageEditTab> tab_with_selection() {
        auto tab = tab_with({pdf("a.pdf", 4)});
        // Indexes count from 0. The plain click selects P2 alone and sets the start of the range
        // that the Shift click then extends to P3.
        click(*tab, 1);
        click(*tab, 2, Qt::ShiftModifier);
        return tab;
    }

    // Key events and shortcuts depend on the active window, so tests that send keys call this
    // first. A failing QVERIFY returns from this helper only; the test is marked as failed but
    // goes on.
    void activate(PageEditTab& tab) {
        tab.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&tab));
    }

private slots:
    void init() { home_ = std::make_unique<testing::TempHome>(); }
    void cleanup() {
        // A preview left open would be counted by previews() in the next test, which may expect an
        // exact number.
        for (PagePreview* preview : previews()) preview->close();
        home_.reset();
    }

    void undo_and_redo_every_command_data() {
        QTest::addColumn<QString>("command");
        // Each name is also a key of the map in the test below. A name without an entry there
        // makes run.at() throw, so a new command needs both.
        for (const char* name : {"reorder", "rotate right", "rotate left", "delete", "add PDFs", "duplicate",
                                 "insert blank", "rotate in the preview"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    // Each command is one step; a save in between keeps the history.
    void undo_and_redo_every_command() {
        QFETCH(QString, command);
        testing::ScopedDialogs fake;
        const auto tab = tab_with_selection();
        // The lambdas only describe the commands; run.at(command)() runs the one of this row. They
        // capture by reference and so see the tab and home of the row.
        const std::map<QString, std::function<void()>> run{
            {"reorder", [&] { drag(*tab, cell_centre(1, 4), QPoint(10, CELL_H + 20)); }},
            {"rotate right", [&] { tab->btn_rotate_right->click(); }},
            {"rotate left", [&] { tab->btn_rotate_left->click(); }},
            {"delete", [&] { tab->btn_delete->click(); }},
            {"add PDFs", [&] { tab->handle_drop({pdf("b.pdf", 2, 5)}); }},
            {"duplicate", [&] { tab->btn_duplicate->click(); }},
            {"insert blank", [&] { tab->btn_insert_blank->click(); }},
            {"rotate in the preview", [&] { PagePreview::open(tab.get(), 3)->rotate(90); }},
        };
        const State before = state_of(*tab);
        run.at(command)();
        const State after = state_of(*tab);
        // A command that did nothing would leave no step of its own, and the first undo below
        // would take back the opening instead.
        QVERIFY2(after.pages != before.pages, qPrintable(describe(after)));

        // The answer has to be queued before the click, because the click asks for the path. The
        // page count shows that the save really ran before the history is tested.
        fake->answer(home_->file("saved.pdf"));
        tab->btn_save_all->click();
        QCOMPARE(page_labels(home_->file("saved.pdf")).size(), static_cast<qsizetype>(after.pages.size()));

        tab->btn_undo->click();
        QCOMPARE(describe(state_of(*tab)), describe(before));
        // The redo step has to be there after the undo and be used up after the redo, and the
        // selection has to come back with the pages in both directions.
        QVERIFY(tab->can_redo());
        tab->btn_redo->click();
        QCOMPARE(describe(state_of(*tab)), describe(after));
        QVERIFY(!tab->can_redo());
        // The first undo takes back the redone command and the second the opening. If the
        // selecting clicks or the save had added a step, the tab would not be empty here.
        tab->btn_undo->click();
        tab->btn_undo->click();  // the opening of a.pdf
        QVERIFY(tab->pages().empty() && !tab->can_undo());
    }

    // The opening of the file is the only step before them.
    static void expect_only_the_opening_to_undo(PageEditTab& tab) {
        // One undo has to empty the tab, which proves that no other step lies in between. The redo
        // then brings back pages and selection, so the caller can go on with the same tab. Redo
        // steps that were waiting before the call are still there after it.
        const State now = state_of(tab);
        tab.btn_undo->click();
        QVERIFY(tab.pages().empty() && !tab.can_undo());
        tab.btn_redo->click();
        QCOMPARE(describe(state_of(tab)), describe(now));
    }

    void commands_that_change_nothing_add_no_step_and_fifty_steps_come_back() {
        const auto tab = tab_with_selection();
        // Half a cell to the left of the centre plus 5 px is just inside the left edge of P2. The
        // drop position is then before P2, where the dragged P2 and P3 already are.
        drag(*tab, cell_centre(1, 4), cell_centre(1, 4) + QPoint(-CELL_W / 2 + 5, 10));  // onto its own place
        tab->btn_select_all->click();
        ctrl_wheel(*tab, 1);
        expect_only_the_opening_to_undo(*tab);

        const State start = state_of(*tab);
        // Sixty quarter turns are fifteen full circles, so equal pages alone would not prove that
        // each turn was undone. The check after it does: one more undo reaches the empty tab, so
        // the history held the opening and all sixty turns.
        for (int i = 0; i < 60; ++i) tab->btn_rotate_right->click();
        for (int i = 0; i < 60; ++i) tab->btn_undo->click();
        QCOMPARE(describe(state_of(*tab)), describe(start));
        expect_only_the_opening_to_undo(*tab);
        // The opening is already redone by the helper, so this redo brings back the first of the
        // sixty turns, and 90 is that single turn. The other 59 are still waiting until the
        // rotation to the left drops them.
        tab->btn_redo->click();
        QCOMPARE(tab->pages()[0].rot, 90);
        tab->btn_rotate_left->click();  // a new command ends the redo steps
        QVERIFY(!tab->can_redo());
    }

    void escape_or_a_release_outside_drops_nothing_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Esc during the drag") << true;
        QTest::newRow("released below the grid") << false;
    }
    void escape_or_a_release_outside_drops_nothing() {
        QFETCH(bool, escape);
        const auto tab = tab_with_selection();
        activate(*tab);
        const State before = state_of(*tab);
        QWidget* viewport = tab->canvas->viewport();
        send_mouse(viewport, QEvent::MouseButtonPress, cell_centre(1, 4), NONE, Qt::LeftButton);
        send_mouse(viewport, QEvent::MouseMove, cell_centre(3, 4), NONE, Qt::LeftButton);
        // The marker shows that a drag is really under way; without it the test would pass with
        // nothing to cancel.
        QVERIFY(tab->marker());
        QPoint release = cell_centre(3, 4);
        if (escape) {
            // The key goes to a button and not to the grid, since Esc has to end the drag wherever
            // the focus is.
            QTest::keyClick(tab->btn_open, Qt::Key_Escape);
            QVERIFY(!tab->marker());
        } else {
            // 30 px below the viewport, so the release has no place in the grid although the
            // marker was shown a moment before.
            release = QPoint(CELL_W / 2, viewport->height() + 30);
        }
        // After Esc the release still arrives, as it does when a user lets go of the button later.
        // It must not drop the pages then.
        send_mouse(viewport, QEvent::MouseButtonRelease, release, NONE, Qt::NoButton);
        QCOMPARE(describe(state_of(*tab)), describe(before));
        expect_only_the_opening_to_undo(*tab);
    }

    void a_drag_near_the_bottom_edge_scrolls() {
        const auto tab = tab_with({pdf("long.pdf", 40)});
        QScrollBar* bar = tab->canvas->verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        QWidget* viewport = tab->canvas->viewport();
        send_mouse(viewport, QEvent::MouseButtonPress, cell_centre(0, 4), NONE, Qt::LeftButton);
        // 5 px above the bottom edge. No further move is sent, so the scrolling has to go on by
        // itself while QTRY_VERIFY runs the event loop.
        send_mouse(viewport, QEvent::MouseMove, QPoint(CELL_W / 2, viewport->height() - 5), NONE, Qt::LeftButton);
        QTRY_VERIFY(bar->value() > CELL_H);
        // Read before the release, because the marker is there only during a drag and the optional
        // must hold a value to be dereferenced.
        const int marker = *tab->marker();
        QVERIFY2(marker > 4, "the marker follows the scrolled grid");
        send_mouse(viewport, QEvent::MouseButtonRelease, QPoint(CELL_W / 2, viewport->height() - 5), NONE, Qt::NoButton);
        // The position is taken after the release and again 100 ms later; a scroll timer still
        // running would have moved the bar by then.
        const int stopped = bar->value();
        QTest::qWait(100);
        QCOMPARE(bar->value(), stopped);
        QVERIFY(tab->pages()[0].pno != 0);  // dropped where the marker was
    }

    // Home, End, PageUp and PageDown move the cursor and the selection, as
    // in a file manager's grid, also with the focus on the grid itself.
    void home_end_and_page_keys_move_through_the_grid() {
        testing::ScopedDialogs fake;
        const auto tab = tab_with({pdf("a.pdf", 40)});
        activate(*tab);
        // A Qt scroll area uses PageUp and PageDown for its own scrolling. With the focus on it,
        // the test shows that the keys move the selection instead.
        tab->canvas->setFocus();
        QWidget* grid = tab->canvas;
        QTest::keyClick(grid, Qt::Key_End);
        QCOMPARE(tab->selected(), std::set<int>{39});
        QVERIFY(tab->canvas->verticalScrollBar()->value() > 0);  // the last page is in view
        QTest::keyClick(grid, Qt::Key_Home);
        QCOMPARE(tab->selected(), std::set<int>{0});
        QCOMPARE(tab->canvas->verticalScrollBar()->value(), 0);
        // Only rows that fit completely count, and at least one. A viewport 700 px high with cells
        // of 200 px and 4 columns gives 3 rows, so PageDown goes from index 0 to 12.
        const int screenful = std::max(1, tab->canvas->viewport()->height() / tab->metrics().cell_h) * tab->cols();
        QTest::keyClick(grid, Qt::Key_PageDown);
        QCOMPARE(tab->selected(), std::set<int>{screenful});
        QTest::keyClick(grid, Qt::Key_PageUp);
        QCOMPARE(tab->selected(), std::set<int>{0});
        // The cursor stands on the first page, so Shift+End extends the selection over all 40.
        QTest::keyClick(grid, Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(tab->selected().size(), size_t(40));
    }

    // トリミングを解除 is offered only where a selected page is cropped.
    void clearing_a_crop_is_offered_only_for_cropped_pages() {
        testing::ScopedDialogs fake;
        const auto tab = tab_with({pdf("a.pdf", 3)});
        click(*tab, 1);
        QVERIFY(!tab->command("clear_crop")->isEnabled());
        // The crop is set while page 1 stays selected, so the command has to be updated by the
        // change of the page and not only by a change of selection.
        tab->crop_entries(1, pdf::Rect{10, 10, 100, 100});
        QVERIFY(tab->command("clear_crop")->isEnabled());
        click(*tab, 2);
        QVERIFY(!tab->command("clear_crop")->isEnabled());
        // Pages 1 and 2 are now selected and only page 1 is cropped; one cropped page is enough.
        click(*tab, 1, Qt::ShiftModifier);
        QVERIFY(tab->command("clear_crop")->isEnabled());
        tab->command("clear_crop")->trigger();
        QVERIFY(!tab->pages()[1].crop);
        QVERIFY(!tab->command("clear_crop")->isEnabled());
        // The menu names the key as the tooltips do, not Qt's "Del".
        QCOMPARE(tab->command("delete")->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Delete"));
    }

    void keys_work_with_the_focus_on_a_button() {
        testing::ScopedDialogs fake;
        const auto tab = tab_with({pdf("a.pdf", 6)});
        activate(*tab);
        // The focus stays on this button for the whole test, so each key has to reach the tab's
        // command and not the button.
        tab->btn_clear->setFocus();
        QTest::keyClick(tab->btn_clear, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(tab->selected().size(), size_t(6));
        QTest::keyClick(tab->btn_clear, Qt::Key_R, Qt::ControlModifier);
        // The last page is checked because a turn of only the first or the current page would not
        // reach it.
        QCOMPARE(tab->pages()[5].rot, 90);
        QTest::keyClick(tab->btn_clear, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(tab->pages()[5].rot, 0);

        click(*tab, 1);
        QTest::keyClick(tab->btn_clear, Qt::Key_Right);
        QCOMPARE(tab->selected(), (std::set<int>{2}));
        // From index 2 a row of four leads to 6, past the last index 5, so the cursor stops at 5.
        // The next Shift+Left takes it back to 4 and the range shrinks.
        QTest::keyClick(tab->btn_clear, Qt::Key_Down, Qt::ShiftModifier);  // a row of four further
        QCOMPARE(tab->selected(), (std::set<int>{2, 3, 4, 5}));
        QTest::keyClick(tab->btn_clear, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(tab->selected(), (std::set<int>{2, 3, 4}));
        QTest::keyClick(tab->btn_clear, Qt::Key_Delete);
        QCOMPARE(tab->pages().size(), size_t(3));
        QTest::keyClick(tab->btn_clear, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(tab->pages().size(), size_t(6));
        QTest::keyClick(tab->btn_clear, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(tab->pages().size(), size_t(3));
        // Ctrl+Y has used the only redo step, so nothing may change. Had the key been taken for a
        // plain Ctrl+Z, the three deleted pages would be back and the count would be 6.
        QTest::keyClick(tab->btn_clear, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);  // redo's other key
        QCOMPARE(tab->pages().size(), size_t(3));
        QTest::keyClick(tab->btn_clear, Qt::Key_Z, Qt::ControlModifier);
        // The undo before this restored the three selected pages too, and duplicating them gives 6
        // + 3 = 9.
        QTest::keyClick(tab->btn_clear, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(tab->pages().size(), size_t(9));

        // Each cancel ends one dialog without writing, and the recorded call still holds the
        // suggested name. The 3p in the second name is the number of selected pages, the three new
        // copies.
        fake->cancel_next();
        QTest::keyClick(tab->btn_clear, Qt::Key_S, Qt::ControlModifier);
        fake->cancel_next();
        QTest::keyClick(tab->btn_clear, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(fake->calls().size(), 2);
        QCOMPARE(fake->calls()[0].extra, QStringLiteral("a_編集済.pdf"));
        QCOMPARE(fake->calls()[1].extra, QStringLiteral("a_抽出3p.pdf"));

        QTest::keyClick(tab->btn_clear, Qt::Key_Return);
        QCOMPARE(previews().size(), 1);
    }

    void duplicates_follow_their_pages_and_a_blank_page_takes_its_neighbours_size() {
        testing::ScopedDialogs fake;
        const auto tab = tab_with({pdf("a.pdf", 4)});
        click(*tab, 1);
        click(*tab, 3, Qt::ControlModifier);
        tab->btn_duplicate->click();
        QList<int> order;
        for (const PageEntry& p : tab->pages()) order << p.pno;
        // Each copy comes right after its own page. The copy of page 1 is at index 2 and pushes
        // page 3 to index 4, so the second copy is at 5. The copies are selected, not the
        // originals.
        QCOMPARE(order, (QList<int>{0, 1, 1, 2, 3, 3}));
        QCOMPARE(tab->selected(), (std::set<int>{2, 5}));

        click(*tab, 1);
        tab->btn_rotate_right->click();  // the neighbour is shown landscape
        tab->btn_insert_blank->click();
        QCOMPARE(tab->selected(), (std::set<int>{2}));
        // Six pages and the blank make 7, while the blank page adds no file to the count.
        QVERIFY(tab->status_text().startsWith(QStringLiteral("7 ページ / 1 ファイル")));
        wait_for_thumbnails(*tab);
        QVERIFY(tab->thumbnail(2)->width() > tab->thumbnail(2)->height());

        fake->answer(home_->file("out.pdf"));
        tab->btn_save_all->click();
        // The blank page has no label and is the empty string between the turned P2 and its copy.
        QCOMPARE(page_labels(home_->file("out.pdf")), (QStringList{"P1", "P2", "", "P2", "P3", "P4", "P4"}));
        const pdf::Rect blank = pdf::Document::open(home_->file("out.pdf")).page(2).rect();
        // The neighbour is 595 by 842 before its turn, so a page that matches it as shown is 842
        // wide and 595 high.
        QCOMPARE(QSizeF(blank.width(), blank.height()), QSizeF(842, 595));
    }

    // A duplicate, and the same file added twice, are written as pages of
    // their own: a later fill on one copy leaves the others as they were.
    void a_duplicated_page_is_written_as_a_page_of_its_own() {
        testing::ScopedDialogs fake;
        const QString source = pdf("a.pdf", 2);
        // Adding the file twice gives P1 P2 P1 P2; the duplicate of the first entry makes it five
        // pages.
        const auto tab = tab_with({source, source});
        click(*tab, 0);
        tab->btn_duplicate->click();
        QCOMPARE(tab->pages().size(), size_t(5));
        fake->answer(home_->file("out.pdf"));
        tab->btn_save_all->click();
        const QString out = home_->file("out.pdf");
        QCOMPARE(page_labels(out), (QStringList{"P1", "P1", "P2", "P1", "P2"}));

        const QList<int> objects = testing::page_objects(out);
        // Equal object numbers fall together in the set, so a size of 5 means that no two entries
        // share a page object.
        QCOMPARE(QSet<int>(objects.begin(), objects.end()).size(), 5);
        int code = 0;
        const QString check = testing::run_tool("qpdf", {"--check", out}, &code);
        QVERIFY2(code == 0 && !check.contains("WARNING"), qPrintable(check));
        const pdf::Document written = pdf::Document::open(out);
        // The copies at 1 and 3 have to look like the page at 0 before the fill, so that the
        // difference afterwards comes from the fill alone.
        QCOMPARE(written.page(1).render_png(0.5, false), written.page(0).render_png(0.5, false));
        QCOMPARE(written.page(3).render_png(0.5, false), written.page(0).render_png(0.5, false));

        // The page number counts from 0, so the text goes onto the second page, the duplicate. If
        // the copies shared their content, FILLED would also appear in the labels of pages 0 or 3.
        const Json field{{"type", "fixed"}, {"fontsize", 14}, {"font", "helv"}, {"value", "FILLED"},
                         {"page", 1},       {"x", 72},        {"y", 200}};
        PromptCache answers;
        QCOMPARE(fill_pdf(out, home_->file("filled.pdf"),
                          build_template(QStringLiteral("t"), Json::array({field}), Json::object()), answers),
                 1);
        QCOMPARE(page_labels(home_->file("filled.pdf")), (QStringList{"P1", "P1\nFILLED", "P2", "P1", "P2"}));
    }

    void ctrl_wheel_steps_the_thumbnail_size() {
        const auto tab = tab_with({pdf("a.pdf", 3)});
        wait_for_thumbnails(*tab);
        QCOMPARE(tab->thumbnail(0)->height(), THUMB_H);
        ctrl_wheel(*tab, 1);
        const GridMetrics larger = tab->metrics();
        QVERIFY(larger.thumb_h > THUMB_H && larger.cell_w > CELL_W);
        // The thumbnails are made again for the new size, so their height can be compared only
        // after this wait.
        wait_for_thumbnails(*tab);
        QCOMPARE(tab->thumbnail(0)->height(), larger.thumb_h);
        // More notches than there are steps: the size has to stop at the smallest here and at the
        // largest below, and not run past either end.
        for (int i = 0; i < 6; ++i) ctrl_wheel(*tab, -1);
        QCOMPARE(tab->metrics(), metrics_for_zoom(0));
        QCOMPARE(tab->cols(), columns_for_width(tab->canvas->viewport()->width(), tab->metrics()));
        for (int i = 0; i < 6; ++i) ctrl_wheel(*tab, 1);
        QCOMPARE(tab->metrics(), metrics_for_zoom(ZOOM_STEPS - 1));
    }

    // The grid works at once; thumbnails come in view first and saving
    // does not wait for them.
    void a_thousand_pages_work_before_their_thumbnails() {
        testing::ScopedDialogs fake;
        QList<testing::FixturePage> pages(1000);
        for (int i = 0; i < 1000; ++i) pages[i].texts = {{72, 700, 24, "P" + QByteArray::number(i + 1)}};
        testing::write_pdf(home_->file("big.pdf"), pages);
        const auto tab = tab_with({home_->file("big.pdf")});
        QCOMPARE(tab->pages().size(), size_t(1000));
        // Checked right after the opening and before any wait, so that the commands below run
        // while thumbnails are still missing.
        QVERIFY(tab->thumbnails_pending());

        click(*tab, 0);
        click(*tab, 2, Qt::ControlModifier);
        // The marker is at index 8. Both dragged pages come from before it, so the block lands at
        // 8 - 2 = 6 and fills 6 and 7, in its old order although the pages were not neighbours.
        drag(*tab, cell_centre(0, 4), QPoint(10, 2 * CELL_H + 20));  // before P9
        QCOMPARE(tab->pages()[6].pno, 0);
        QCOMPARE(tab->pages()[7].pno, 2);
        QCOMPARE(tab->selected(), (std::set<int>{6, 7}));

        fake->answer(home_->file("reordered.pdf"));
        tab->btn_save_all->click();
        const QStringList written = page_labels(home_->file("reordered.pdf"));
        QCOMPARE(written.size(), 1000);
        // With P1 and P3 taken out, P2 and P4 to P8 move up to fill the first six places, then
        // come the two moved pages and P9.
        QCOMPARE(written.mid(0, 9), (QStringList{"P2", "P4", "P5", "P6", "P7", "P8", "P1", "P3", "P9"}));
        QCOMPARE(written.last(), QStringLiteral("P1000"));

        QTRY_VERIFY_WITH_TIMEOUT(tab->thumbnail(0) && tab->thumbnail(15), 10000);
        wait_for_thumbnails(*tab);
        QVERIFY2(!tab->thumbnail(999), "far out of view waits for the view to come near");
        tab->canvas->verticalScrollBar()->setValue(tab->canvas->verticalScrollBar()->maximum());
        QTRY_VERIFY_WITH_TIMEOUT(tab->thumbnail(999), 10000);
    }

    // Workers reopen the very file the tab opened, not whatever now has its name.
    void a_source_renamed_and_replaced_after_opening_still_writes_its_own_pages() {
        testing::ScopedDialogs fake;
        const QString source = pdf("a.pdf", 2);
        const auto tab = tab_with({source});
        // On a POSIX system an open file stays the same file when its name changes. The old path
        // is then given to a different PDF, so reading by name would give P7 to P9 here.
        QVERIFY(QFile::rename(source, home_->file("moved.pdf")));
        pdf("a.pdf", 3, 7);  // P7 P8 P9 under the old name
        fake->answer(home_->file("out.pdf"));
        tab->btn_save_all->click();
        QCOMPARE(page_labels(home_->file("out.pdf")), (QStringList{"P1", "P2"}));
        wait_for_thumbnails(*tab);
        // The thumbnails are read from the source as well, so they are checked besides the saved
        // pages.
        QVERIFY(tab->thumbnail(1) && !tab->thumbnail_failed(1));
    }

    // 中止 in the progress box: nothing is written, whenever it comes.
    void a_stopped_write_writes_nothing() {
        const QString source = pdf("a.pdf", 3);
        const SourceFile file{std::make_shared<PinnedFile>(source), {}};
        // The three entries share one pinned file, and fields that are not named keep their
        // defaults. The second page is turned, so that the list is not a plain copy of the source.
        const std::vector<PageToWrite> pages{{{.pno = 0}, file}, {{.pno = 1, .rot = 90}, file}, {{.pno = 2}, file}};
        WriteProgress stopped;
        // The stop is set before the call, the earliest moment it can come. The same list is then
        // written without a stop, which shows that the list itself was not the reason for the
        // false result.
        stopped.stop = true;
        QVERIFY(!write_page_list(pages, home_->file("stopped.pdf"), stopped));
        QVERIFY(!QFileInfo::exists(home_->file("stopped.pdf")));
        WriteProgress running;
        QVERIFY(write_page_list(pages, home_->file("written.pdf"), running));
        QCOMPARE(running.copied.load(), 3);
        QCOMPARE(page_labels(home_->file("written.pdf")), (QStringList{"P1", "P2", "P3"}));
    }

    // A wider page, or a page turned in the preview, keeps the full box:
    // the window moves as little as it must to stay on the screen.
    void the_preview_stays_on_the_screen_and_keeps_its_size_when_the_page_widens() {
        const QString narrow = labelled_pdf(*home_, "narrow.pdf", 1);
        const QString wide = labelled_pdf(*home_, "wide.pdf", 1, 2, 0, {0, 0, 1190, 842});
        const auto tab = tab_with({narrow, wide});
        // The picture box is measured from the whole screen, but the window has to fit the
        // available area, which leaves out panels and docks.
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const auto shown = [](PagePreview* preview) {
            // Rendering runs beside the event loop, so sizes may be read only after it has ended.
            QTRY_VERIFY_WITH_TIMEOUT(!preview->rendering(), 10000);
        };
        const auto picture_size = [](PagePreview* preview) {
            // The picture is in whichever label has a pixmap; without one the result is an invalid
            // size and the comparisons fail.
            for (QLabel* label : preview->findChildren<QLabel*>()) {
                if (!label->pixmap().isNull()) return label->pixmap().size();
            }
            return QSize();
        };
        PagePreview* preview = PagePreview::open(tab.get(), 0);
        shown(preview);
        QTest::keyClick(preview, Qt::Key_Right);
        QCOMPARE(preview->index(), 1);
        shown(preview);
        QVERIFY2(area.contains(preview->frameGeometry()), "the window stays on the screen");
        QCOMPARE(picture_size(preview).width(), int(screen.width() * 0.8));
        preview->rotate(90);
        shown(preview);
        QVERIFY2(area.contains(preview->frameGeometry()), "the turned page keeps the window on the screen");
        const QSize box(int(screen.width() * 0.8), int(screen.height() * 0.8));
        // The window without its picture is the frame, buttons and margins; what the available
        // area leaves beside them is the room for the picture. With a box height of 800 and an
        // available height of 960, surroundings of 200 leave 760, and the picture is 760 high.
        // Surroundings of 100 leave 860, and the box of 800 decides.
        const QSize room = area.size() - (preview->frameGeometry().size() - picture_size(preview));
        QCOMPARE(picture_size(preview).height(), std::min(box.height(), room.height()));
        preview->close();
    }

    void thumbnail_order_starts_in_view_and_goes_outwards_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QList<int>>("order");
        // The view comes first, then one page after it and one before it in turn: 5, 2, 6, 1. The
        // order ends when six pages are listed.
        QTest::newRow("view in the middle") << 3 << 4 << 10 << 6 << QList<int>{3, 4, 5, 2, 6, 1};
        QTest::newRow("view at the top") << 0 << 1 << 5 << 4 << QList<int>{0, 1, 2, 3};
        // Nothing comes after page 3, so the rest goes on backwards only, and the limit of 100
        // adds no pages that do not exist.
        QTest::newRow("fewer pages than kept") << 2 << 3 << 4 << 100 << QList<int>{2, 3, 1, 0};
        // Six pages are in view and kept is 2: the limit cuts only the pages around the view.
        QTest::newRow("the view itself always") << 0 << 5 << 8 << 2 << QList<int>{0, 1, 2, 3, 4, 5};
        // A last below first is an empty view and has to give an empty order.
        QTest::newRow("no pages") << 0 << -1 << 0 << 10 << QList<int>{};
    }
    void thumbnail_order_starts_in_view_and_goes_outwards() {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, count);
        QFETCH(int, kept);
        QFETCH(QList<int>, order);
        const std::vector<int> got = thumbnail_order(first, last, count, kept);
        QCOMPARE(QList<int>(got.begin(), got.end()), order);
    }
};

KAKIRO_GUI_TEST(PageCommandsTest);

}  // namespace kakiro

#include "page_commands_test.moc"
