// The editor's keys that office tools share: pages, select all, Esc and
// long moves, with the focus anywhere in the tab.

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "editor/arrange.h"
#include "editor/editor_tab.h"
#include "editor/editor_status.h"
#include "editor/field_clipboard.h"
#include "editor/field_geometry.h"
#include "editor/snapping.h"
#include "editor/field_panel.h"
#include "editor_fixtures.h"
#include "engine/records/field.h"
#include "scripted_dialogs.h"
#include "shell/tooltip.h"
#include "scripted_field_dialogs.h"
#include "temp_home.h"
#include "test_registry.h"

namespace kakiro {
namespace {

// Sends key and mouse events to a shown editor tab and checks what they do to its model, view,
// menus and status line. Most tests start from the state made in init(): three A4 pages, with
// fields 0 and 1 on the first at (100, 100) and (200, 100), and field 2 on the second at (100,
// 300). Expected indices and positions rest on those numbers. Mouse positions are given in page
// points and go through the current view, so they hold at any zoom. Field dialogs are scripted,
// and the status texts and the snapping rule are also checked directly through tables.
Json text_at(int page, int x, int y) {
    return Json{{"type", "fixed"}, {"fontsize", 9}, {"value", "記入"}, {"page", page}, {"x", x}, {"y", y}};
}

}  // namespace

class EditorHabitsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorTab> tab_;
    std::unique_ptr<testing::TempHome> home_;
    std::unique_ptr<testing::ScopedDialogs> fake_;

    // Goes to a button of the panel rather than to the canvas, so a key works here only if the tab
    // handles it wherever the focus is.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(tab_->panel->btn_edit, key, modifiers);
    }
    // Takes the position for granted, so field i must exist and have one.
    double x_of(int i) const { return Field(records_of(tab_->model().fields).at(size_t(i))).position()->x(); }

    // The mouse on the canvas at a point of the page, in points.
    void mouse(QEvent::Type type, QPointF page_point, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* viewport = tab_->canvas->viewport();
        // mapFromScene() rounds to whole pixels, so a dragged or pointed position can be off by
        // part of a point. Tests that read one back allow for that.
        const QPointF at(tab_->canvas->mapFromScene(tab_->view().to_canvas(page_point)));
        // The left button is named as the cause even for moves; `held` says what is really down. A
        // hover and a release therefore pass NoButton.
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, held, modifiers);
        QCoreApplication::sendEvent(viewport, &event);
    }
    // The stop half way makes the press a drag before the end is reached: from (80, 60) to (330,
    // 110) it is at (205, 85).
    void band(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseMove, to, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton, modifiers);
    }

private slots:
    void init() {
        home_ = std::make_unique<testing::TempHome>();
        fake_ = std::make_unique<testing::ScopedDialogs>();
        tab_ = testing::shown_editor(900, 700);
        tab_->handle_drop({testing::write_a4_sample(home_->file("three.pdf"), 3)});
        // Replacing the fields must leave nothing to undo, since several tests check can_undo() or
        // count undo steps from here.
        tab_->replace_fields(Json::array({text_at(0, 100, 100), text_at(0, 200, 100), text_at(1, 100, 300)}));
        tab_->panel->btn_edit->setFocus();
    }
    void cleanup() {
        // Explicit because the members' own destruction would run the other way and leave the tab
        // for last, after the dialogs and the home it was used with.
        tab_.reset();
        fake_.reset();
        home_.reset();
    }

    // Zoom keys as viewers have them, with the focus anywhere in the tab.
    void zoom_keys_step_and_fit() {
        // A newly opened document is fitted to the view, so this zoom is what Ctrl+0 must come
        // back to.
        const double fit = tab_->zoom();
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            // The steps build on each other: 1.25, 1.5625, back to 1.25, 1.5625 again, then 1.
            // Equal and Shift+Plus are there because keyboards differ in whether plus needs Shift.
            double factor;  // against the fitted zoom
        } steps[] = {{Qt::Key_Plus, Qt::ControlModifier, 1.25},
                     {Qt::Key_Equal, Qt::ControlModifier, 1.25 * 1.25},
                     {Qt::Key_Minus, Qt::ControlModifier, 1.25},
                     {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, 1.25 * 1.25},
                     {Qt::Key_0, Qt::ControlModifier, 1}};
        for (const auto& step : steps) {
            key(step.key, step.modifiers);
            // The tolerance is relative to the fitted zoom, as multiplying and dividing by 1.25
            // need not give exact values.
            QVERIFY2(std::abs(tab_->zoom() - fit * step.factor) < 1e-6 * fit,
                     qPrintable(QStringLiteral("%1 against %2").arg(tab_->zoom()).arg(fit * step.factor)));
        }
    }

    // Ctrl+0 fits the width and keeps in the middle of the view what was
    // there, rather than leaving the view wherever its scroll bars were.
    void fitting_keeps_the_middle_of_the_view() {
        // Three steps make the zoom about 1.95 times the fitted one, which gives the view room to
        // scroll.
        for (int i = 0; i < 3; ++i) key(Qt::Key_Plus, Qt::ControlModifier);
        QScrollBar* bar = tab_->canvas->verticalScrollBar();
        // Three quarters down is neither the middle nor an end, so a view that jumped to one of
        // those would show up.
        bar->setValue(bar->maximum() * 3 / 4);
        const QPointF middle = QRectF(tab_->canvas->viewport()->rect()).center();
        // The same viewport pixel is turned into page points before and after the fit. Scrolling
        // goes by whole pixels, hence the 3 points allowed below.
        const QPointF before = tab_->view().to_page(tab_->canvas->mapToScene(middle.toPoint()));
        key(Qt::Key_0, Qt::ControlModifier);
        const QPointF after = tab_->view().to_page(tab_->canvas->mapToScene(middle.toPoint()));
        QVERIFY2(std::abs(after.y() - before.y()) < 3, qPrintable(QStringLiteral("%1 then %2").arg(before.y()).arg(after.y())));
    }

    void page_keys_change_the_page() {
        // Each row starts from the page the one before it left, so their order matters. PageUp on
        // the first page and PageDown on the last must stay where they are.
        const struct {
            Qt::Key key;
            int page;
        } steps[] = {{Qt::Key_PageUp, 0}, {Qt::Key_PageDown, 1}, {Qt::Key_End, 2}, {Qt::Key_PageDown, 2},
                     {Qt::Key_Home, 0},   {Qt::Key_End, 2},      {Qt::Key_PageUp, 1}};
        for (const auto& step : steps) {
            key(step.key);
            QCOMPARE(tab_->model().page_index, step.page);
        }
        // The table ends on page index 1, so PageDown has to reach 2 and Home has to go back to 0.
        tab_->canvas->setFocus();  // the page, which scrolls by these keys on its own
        QTest::keyClick(tab_->canvas, Qt::Key_PageDown);
        QCOMPARE(tab_->model().page_index, 2);
        QTest::keyClick(tab_->canvas, Qt::Key_Home);
        QCOMPARE(tab_->model().page_index, 0);
    }

    void select_all_takes_the_shown_page_and_escape_clears() {
        key(Qt::Key_A, Qt::ControlModifier);
        // Places are indices into the whole field list, not into the page's: field 2 is left out
        // here, and is the only one selected after PageDown.
        QCOMPARE(testing::selected_places(tab_->model()), (std::set<int>{0, 1}));
        key(Qt::Key_Escape);
        QVERIFY(tab_->model().selection().empty());
        key(Qt::Key_PageDown);
        key(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(testing::selected_places(tab_->model()), (std::set<int>{2}));
    }

    // Five fields: three in a row at the top, two lower down.
    void a_band_on_paper_selects_what_it_touches_and_a_click_still_adds() {
        tab_->replace_fields(Json::array({text_at(0, 100, 100), text_at(0, 200, 100), text_at(0, 300, 100),
                                          text_at(0, 100, 400), text_at(0, 200, 400)}));
        testing::ScriptedFieldDialogs dialogs;
        // Covers the row at y 100 and ends well above the two fields at y 400.
        band({80, 60}, {330, 110});
        QCOMPARE(testing::selected_places(tab_->model()), (std::set<int>{0, 1, 2}));
        QVERIFY(dialogs.opened.isEmpty());
        QVERIFY(!tab_->can_undo());  // selecting changes no field

        // Ends at x 120, short of field 4 at x 200, so only field 3 is added.
        band({80, 360}, {120, 410}, Qt::ControlModifier);  // adds
        QCOMPARE(testing::selected_places(tab_->model()), (std::set<int>{0, 1, 2, 3}));
        band({80, 360}, {120, 410});  // without Ctrl: only what it touches
        QCOMPARE(testing::selected_places(tab_->model()), (std::set<int>{3}));

        // Half a point of travel still counts as a click, and a click on bare paper opens the
        // dialog for a new field. No reply is queued, so the dialog is cancelled and the count
        // stays at five.
        mouse(QEvent::MouseButtonPress, {450, 700}, Qt::LeftButton);
        mouse(QEvent::MouseMove, {450.5, 700.5}, Qt::LeftButton);  // under the drag distance
        mouse(QEvent::MouseButtonRelease, {450.5, 700.5}, Qt::NoButton);
        QCOMPARE(dialogs.opened.size(), 1);
        QCOMPARE(records_of(tab_->model().fields).size(), size_t(5));  // the dialog was cancelled
    }

    // Each is one undo step; the clipboard holds template JSON.
    void copy_paste_and_duplicate() {
        // Known contents beforehand, so the check below cannot pass on something left in the
        // clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        // Pasting looks at the real pointer: over the page the fields go to it, elsewhere they
        // keep their copied positions.
        QCursor::setPos(tab_->mapToGlobal(QPoint(-50, -50)));  // away from the page
        tab_->session().select(testing::ids_at(tab_->model(), {0, 1}));
        key(Qt::Key_C, Qt::ControlModifier);
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY(copied.contains(QStringLiteral("\"fields\"")));
        // Copying alone must not become an undo step.
        QVERIFY(!tab_->can_undo());

        key(Qt::Key_V, Qt::ControlModifier);  // the same place, the pointer is elsewhere
        QCOMPARE(records_of(tab_->model().fields).size(), size_t(5));
        // Pasted fields are appended to the list and become the selection, which is what Ctrl+D
        // works on further down.
        QCOMPARE(testing::selected_places(tab_->model()), (std::set<int>{3, 4}));
        QCOMPARE(*Field(records_of(tab_->model().fields)[3]).position(), QPointF(100, 100));

        key(Qt::Key_PageDown);  // onto another page
        key(Qt::Key_V, Qt::ControlModifier);
        // The fields were copied from the first page but go to the one now shown.
        QCOMPARE(tab_->model().fields[5].page(), 1);
        QCOMPARE(*Field(records_of(tab_->model().fields)[6]).position(), QPointF(200, 100));

        // At the pointer: the first field's anchor goes where it points.
        const QPointF target = tab_->view().to_canvas(QPointF(300, 500));
        // The point goes from page to canvas to viewport to screen, as the pointer is set in
        // screen pixels. The rounding on the way is why the check below allows just under one
        // point.
        QCursor::setPos(tab_->canvas->viewport()->mapToGlobal(tab_->canvas->mapFromScene(target)));
        key(Qt::Key_V, Qt::ControlModifier);
        const QPointF first = *Field(records_of(tab_->model().fields)[7]).position();
        QVERIFY2(std::abs(first.x() - 300) < 1 && std::abs(first.y() - 500) < 1, qPrintable(QString::number(first.x())));
        // Only the first field follows the pointer; the second keeps its distance from it, 200 -
        // 100 = 100 points to the right.
        QCOMPARE(*Field(records_of(tab_->model().fields)[8]).position() - first, QPointF(100, 0));

        key(Qt::Key_D, Qt::ControlModifier);  // the two just pasted, 10 points on
        // Three fields at the start and two more from each of the four commands: 3 + 4 * 2 = 11.
        QCOMPARE(records_of(tab_->model().fields).size(), size_t(11));
        QCOMPARE(*Field(records_of(tab_->model().fields)[9]).position(), first + QPointF(10, 10));
        QCOMPARE(testing::selected_places(tab_->model()), (std::set<int>{9, 10}));

        // Eight fields were added in four steps, so a command that took one step per field would
        // give 8 here.
        QCOMPARE(testing::undo_all(*tab_), 4);  // three pastes and a duplicate
        QCOMPARE(records_of(tab_->model().fields).size(), size_t(3));
    }

    // A duplicate goes 10 points right and down as the page is shown.
    void a_duplicate_goes_right_and_down_on_the_screen_data() { testing::add_boxed_page_rows(); }
    void a_duplicate_goes_right_and_down_on_the_screen() {
        QFETCH(int, rotate);
        QFETCH(bool, offset_box);
        tab_->handle_drop({testing::write_boxed_page(home_->file("boxed.pdf"), rotate, offset_box)});
        // An image carries its own width and height, so its box needs no text to be measured.
        tab_->replace_fields(Json::parse(R"([{"type": "image", "x": 120, "y": 150, "w": 40, "h": 20}])"));
        tab_->session().select(testing::ids_at(tab_->model(), {0}));
        key(Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(records_of(tab_->model().fields).size(), size_t(2));
        const QTransform shown = tab_->view().to_shown();
        // Compared in the shown axes, because the stored ones may be turned: on a page with
        // /Rotate 90, a stored shift of (10, 10) would appear as 10 left and 10 down.
        const QPointF moved = shown_box(tab_->model().fields[1], {}, shown).topLeft() -
                              shown_box(tab_->model().fields[0], {}, shown).topLeft();
        QVERIFY2(std::abs(moved.x() - 10) < 0.05 && std::abs(moved.y() - 10) < 0.05,
                 qPrintable(QStringLiteral("%1, %2").arg(moved.x()).arg(moved.y())));
    }

    void a_clipboard_text_that_is_not_fields_changes_nothing() {
        // From no text and broken JSON to valid JSON of the wrong shape: an array at the top,
        // "fields" that is no list, an entry that is no object, an empty list and no "fields" at
        // all.
        for (const char* text : {"", "not json", "[1, 2]", "{\"fields\": 3}", "{\"fields\": [1]}", "{\"fields\": []}",
                                 "{\"name\": \"x\"}"}) {
            QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
            key(Qt::Key_V, Qt::ControlModifier);
            QVERIFY2(records_of(tab_->model().fields).size() == 3, text);
        }
        // Checked after the loop, so it covers all the texts: none may leave even an empty undo
        // step.
        QVERIFY(!tab_->can_undo());
    }

    // `entry` must match the menu's text exactly. A key of -1 stands for a command without a key,
    // which is run through its panel button, and `on_paper` chooses where the menu opens.
    void context_menu_entries_do_what_the_keys_do_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<bool>("on_paper");
        QTest::newRow("複製") << "複製" << int(Qt::Key_D) << true << false;
        QTest::newRow("削除") << "削除" << int(Qt::Key_Delete) << false << false;
        QTest::newRow("貼り付け") << "貼り付け" << int(Qt::Key_V) << true << true;
        QTest::newRow("左揃え") << "左揃え" << -1 << false << false;
    }
    // The key on fields 0 and 1, taken back, then the menu entry: the same fields.
    void context_menu_entries_do_what_the_keys_do() {
        QFETCH(QString, entry);
        // Hides the method of the same name, which is why the call below goes through `this`.
        QFETCH(int, key);
        QFETCH(bool, ctrl);
        QFETCH(bool, on_paper);
        // Gives 貼り付け something to paste, the same in both runs.
        QGuiApplication::clipboard()->setText(fields_as_clipboard_text({Field(text_at(0, 50, 50))}));
        // Field 0 starts at x 100 with its baseline at y 100, so (102, 97) lies on its text, while
        // (400, 200) is bare paper.
        const QPointF at = tab_->view().to_canvas(on_paper ? QPointF(400, 200) : QPointF(102, 97));
        // The key pastes at the pointer, so it has to stand where the menu will be opened for both
        // results to agree.
        QCursor::setPos(tab_->canvas->viewport()->mapToGlobal(tab_->canvas->mapFromScene(at)));
        tab_->session().select(testing::ids_at(tab_->model(), {0, 1}));
        if (key < 0)
            tab_->panel->align_buttons.value(QStringLiteral("left"))->click();  // the align commands' own buttons
        else
            this->key(Qt::Key(key), ctrl ? Qt::ControlModifier : Qt::NoModifier);
        const Json by_key = records_of(tab_->model().fields);
        // Without this, a key and an entry that both did nothing would count as equal. For 左揃え,
        // field 1 moves from x 200 to x 100.
        QVERIFY(by_key != Json::array({text_at(0, 100, 100), text_at(0, 200, 100), text_at(1, 100, 300)}));
        tab_->session().undo();
        // Selects the two again, so that the entry starts from what the key had. Opening the menu
        // on field 0 must then keep both selected.
        tab_->session().select(testing::ids_at(tab_->model(), {0, 1}));
        const std::unique_ptr<QMenu> menu(tab_->context_menu_at(at));
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == entry) chosen = action;
        // Stops here when no entry has that text, before the pointer is used.
        QVERIFY(chosen);
        chosen->trigger();
        // Compared as text so that a failure prints both lists of fields.
        QCOMPARE(QString::fromStdString(one_line_json(records_of(tab_->model().fields))), QString::fromStdString(one_line_json(by_key)));
    }

    // 編集 from the panel, the menu or a double click: the dialog is shown
    // beside the field, never over the middle of the window.
    void the_field_dialog_opens_beside_its_field() {
        testing::ScriptedFieldDialogs dialogs;
        // The expected place is the top right corner of field 0's box, worked out with the same
        // view and text that the page shows.
        const QPointF corner = field_box(tab_->model().fields[0], QStringLiteral("記入"), tab_->view()).topRight();
        const QPoint field_on_screen = tab_->canvas->viewport()->mapToGlobal(tab_->canvas->mapFromScene(corner));
        tab_->session().select(testing::ids_at(tab_->model(), {0}));
        tab_->panel->btn_edit->click();
        const std::unique_ptr<QMenu> menu(tab_->context_menu_at(tab_->view().to_canvas(QPointF(102, 97))));
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("編集")) action->trigger();
        // A double click at the field's left end: the dialog still stands beside it.
        mouse(QEvent::MouseButtonPress, QPointF(102, 97), Qt::LeftButton);
        // Qt delivers a double click as press, release, double click, release. The first pair must
        // not open a dialog of its own, or the count below would be 4.
        mouse(QEvent::MouseButtonRelease, QPointF(102, 97), Qt::NoButton);
        mouse(QEvent::MouseButtonDblClick, QPointF(102, 97), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, QPointF(102, 97), Qt::NoButton);
        QCOMPARE(dialogs.shown_near.size(), 3);
        // Comparing optionals also fails when a dialog was opened without any place to stand near.
        for (const std::optional<QPoint>& near : dialogs.shown_near) QCOMPARE(near, std::optional<QPoint>(field_on_screen));
    }

    void the_menu_on_a_field_offers_its_commands_and_on_paper_adding() {
        // The menu is built but never shown; the unique_ptr frees it after its texts are read.
        const auto texts = [&](QPointF page_point) {
            const std::unique_ptr<QMenu> menu(tab_->context_menu_at(tab_->view().to_canvas(page_point)));
            QStringList found;
            for (QAction* action : menu->actions())
                if (!action->isSeparator()) found << action->text();
            return found;
        };
        QCOMPARE(texts({102, 97}), (QStringList{"編集", "複製", "コピー", "削除", "左揃え", "左右中央", "右揃え", "上揃え",
                                               "上下中央", "下揃え"}));
        // Nothing was selected before, so this selection comes from opening the menu on field 0.
        QCOMPARE(testing::selected_places(tab_->model()), (std::set<int>{0}));  // the field under the pointer
        QCOMPARE(texts({400, 600}), (QStringList{"ここに追加", "貼り付け"}));
    }

    void status_text_in_millimetres_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The page index counts from 0 and is shown from 1, a zoom of 1.5 reads 150%, and a
        // pointer off the page is a dash.
        QTest::newRow("pointer off the page, nothing selected")
            << status_text({std::nullopt, 0, 3, 1.5, std::nullopt, {}}) << QStringLiteral("位置 ―\u3000ページ 1/3\u3000倍率 150%");
        // A point is 25.4 / 72 mm, so 144 points are 50.8 mm and 36 are 12.7. The zoom is a
        // product, 0.8 * 1.25, so that the percentage is also tried on a computed value.
        QTest::newRow("72 points are 25.4 mm")
            << status_text({QPointF(72, 144), 1, 3, 0.8 * 1.25, QRectF(0, 0, 72, 36), {}})
            << QStringLiteral("位置 x 25.4 mm, y 50.8 mm\u3000ページ 2/3\u3000倍率 100%\u3000選択 x 0.0 mm, y 0.0 mm, 幅 25.4 mm × 高さ 12.7 mm");
        QTest::newRow("a choice's option asked for")
            << status_text({std::nullopt, 0, 1, 1, std::nullopt, QStringLiteral("女")})
            << QStringLiteral("位置 ―\u3000ページ 1/1\u3000倍率 100%\u3000「女」の文字をドラッグで囲んでください");
    }
    void status_text_in_millimetres() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    void the_status_line_follows_the_pointer_and_the_selection() {
        mouse(QEvent::MouseMove, {72, 144}, Qt::NoButton);  // within a pixel: 25.4 and 50.8 mm
        const QString text = tab_->status_line->text();
        // Only the whole millimetres are compared, since the pointer lands on a pixel and the
        // decimals may differ.
        QVERIFY2(text.startsWith(QStringLiteral("位置 x 25.")) && text.contains(QStringLiteral(", y 50.")), qPrintable(text));
        tab_->session().select(testing::ids_at(tab_->model(), {0}));
        // 100 points * 25.4 / 72 = 35.28, shown as 35.3. It comes from the stored position, so it
        // can be exact.
        QVERIFY(tab_->status_line->text().contains(QStringLiteral("選択 x 35.3 mm")));
        // During a drag the line follows the pointer and the field: 10 mm on
        // (to the pixel), before the release.
        mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::AltModifier);
        // 28.35 points are 10 mm, so both the pointer and the field's left edge go from 35.28 to
        // about 45.28 mm. Alt keeps snapping from changing that.
        mouse(QEvent::MouseMove, {128.35, 100}, Qt::LeftButton, Qt::AltModifier);
        const QString dragging = tab_->status_line->text();
        QVERIFY2(dragging.contains(QStringLiteral("選択 x 45.")) && dragging.startsWith(QStringLiteral("位置 x 45.")),
                 qPrintable(dragging));
        mouse(QEvent::MouseButtonRelease, {128.35, 100}, Qt::NoButton, Qt::AltModifier);
        key(Qt::Key_PageDown);
        QVERIFY(tab_->status_line->text().contains(QStringLiteral("ページ 2/3")));
        // The selected field is on the first page, so its part of the line must go once another
        // page is shown.
        QVERIFY(!tab_->status_line->text().contains(QStringLiteral("選択")));
    }

    void every_text_button_has_a_tip() {
        QStringList without;
        for (QPushButton* button : tab_->findChildren<QPushButton*>()) {
            if (button->text().isEmpty()) continue;  // icon buttons carry their own tips
            const QList<QObject*> children = button->children();
            // A tip counts only if it is a direct child of its button.
            const bool tipped = std::any_of(children.begin(), children.end(),
                                            [](QObject* child) { return dynamic_cast<Tooltip*>(child) != nullptr; });
            if (!tipped) without << button->text();
        }
        // Collected first and reported together, so one run names all the buttons concerned.
        QVERIFY2(without.isEmpty(), qPrintable(without.join(", ")));
    }

    // Another field's box is (100, 90)-(140, 100) with its baseline at 100.
    void snapping_to_edges_centres_and_baselines_data() {
        // The other box offers x 100, 120 and 140 (left, centre, right) and y 90, 95 and 100, with
        // the baseline also at 100. A box at x 108 that is 20 wide has its centre at 118, hence a
        // shift of 2.
        QTest::addColumn<QRectF>("moving");
        QTest::addColumn<double>("baseline");  // < 0: none (a seal)
        QTest::addColumn<QPointF>("shift");
        QTest::newRow("left edge 3 points off") << QRectF(103, 300, 20, 10) << -1.0 << QPointF(-3, 0);
        QTest::newRow("centre onto centre") << QRectF(108, 300, 20, 10) << -1.0 << QPointF(2, 0);
        QTest::newRow("right edge onto left edge") << QRectF(78, 300, 20, 10) << -1.0 << QPointF(2, 0);
        QTest::newRow("baseline onto baseline") << QRectF(300, 70, 20, 12) << 102.0 << QPointF(0, -2);
        // The top at 98.5 is 3.5 from the other centre at 95 but only 1.5 from the bottom at 100;
        // the nearer line wins.
        QTest::newRow("top onto bottom") << QRectF(300, 98.5, 20, 10) << -1.0 << QPointF(0, 1.5);
        QTest::newRow("both ways at once") << QRectF(102, 86, 20, 2) << -1.0 << QPointF(-2, 2);
        QTest::newRow("nothing within reach") << QRectF(300, 300, 20, 10) << 310.0 << QPointF(0, 0);
        // The left edge is 4.5 points off, just over the reach of 4 passed below.
        QTest::newRow("just out of reach") << QRectF(104.5, 300, 20, 10) << -1.0 << QPointF(0, 0);
    }
    void snapping_to_edges_centres_and_baselines() {
        QFETCH(QRectF, moving);
        QFETCH(double, baseline);
        QFETCH(QPointF, shift);
        SnapLines lines;
        lines.add(QRectF(100, 90, 40, 10), 100.0);
        // A negative baseline in the table becomes no baseline at all, so only edges and centres
        // are tried for that row.
        const Snap snap = snap_box(moving, baseline < 0 ? std::nullopt : std::optional<double>(baseline), lines, 4);
        QCOMPARE(snap.shift, shift);
        // A guide goes with a shift in its own direction: a box that moves only up or down must
        // have no x guide.
        QCOMPARE(snap.guide_x.has_value(), shift.x() != 0);
    }

    // Dragged with the mouse near field 0's left edge, with and without Alt.
    void a_moved_field_snaps_unless_alt_is_held() {
        for (const bool alt : {false, true}) {
            // Put back for each round, since the round before has moved field 1.
            tab_->replace_fields(Json::array({text_at(0, 100, 100), text_at(0, 300, 300)}));
            const Qt::KeyboardModifiers held = alt ? Qt::AltModifier : Qt::NoModifier;
            // Picks field 1 up 2 points right of and 3 above its anchor, an offset it keeps while
            // it is dragged.
            mouse(QEvent::MouseButtonPress, {302, 297}, Qt::LeftButton);
            mouse(QEvent::MouseMove, {200, 250}, Qt::LeftButton, held);
            mouse(QEvent::MouseMove, {104.5, 250}, Qt::LeftButton, held);  // its left edge 2.5 points right of field 0's
            // The guide is there while the button is still down, and only if snapping is on.
            QCOMPARE(tab_->session().interaction().guide_x().has_value(), !alt);
            mouse(QEvent::MouseButtonRelease, {104.5, 250}, Qt::NoButton, held);
            const double x = x_of(1);
            // Snapped, x is exactly field 0's 100, with no trace of pixel rounding. With Alt it
            // stays where the pointer put it, 104.5 - 2 = 102.5, to within a pixel.
            QVERIFY2(alt ? std::abs(x - 102.5) < 0.8 : x == 100.0, qPrintable(QString::number(x)));
            QVERIFY(!tab_->session().interaction().guide_x());
        }
    }

    void arrows_move_one_point_and_ten_with_shift() {
        tab_->session().select(testing::ids_at(tab_->model(), {0}));
        key(Qt::Key_Right);
        // Arrow moves are whole points and pass through no pixels, so these values are compared
        // exactly: 100, 101, 111, 101.
        QCOMPARE(x_of(0), 101.0);
        key(Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(x_of(0), 111.0);
        key(Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(x_of(0), 101.0);
        // Field 1 was not selected, so it must not have moved.
        QCOMPARE(x_of(1), 200.0);
    }
};

// Registers the class with the test program. Its Q_OBJECT sits in a .cpp file, so the moc output
// has to be included below.
KAKIRO_GUI_TEST(EditorHabitsTest);

}  // namespace kakiro

#include "editor_habits_test.moc"
