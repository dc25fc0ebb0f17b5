/*
 * Sends mouse and key events to a shown editor tab, then compares the field records, the selection
 * and the undo and redo buttons with what is expected. A click goes through the canvas viewport to
 * the tab, which asks a scripted field dialog and stores the place divided by the zoom: canvas
 * point (150, 300) becomes page point (100, 200) at 1.5. A test scripts the dialog's answer before
 * the click that opens it, because events are delivered at once. init() builds the shared tab,
 * home and message fakes anew for each test.
 */
#include <QGraphicsItemGroup>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QQueue>
#include <QSpinBox>
#include <QTest>

#include "editor/editor_tab.h"
#include "editor/editor_toolbar.h"
#include "editor/field_dialog_factory.h"
#include "editor/field_panel.h"
#include "editor_fixtures.h"
#include "engine/filling/fill_pdf.h"
#include "engine/pdf/document.h"
#include "engine/records/template_file.h"
#include "pdf_fixture.h"
#include "scripted_dialogs.h"
#include "scripted_field_dialogs.h"
#include "temp_home.h"
#include "test_registry.h"

namespace kakiro {
namespace {

using testing::ScriptedFieldDialogs;

// A record as the dialog returns it, without page, x or y: the editor adds those from the click.
Json fixed(const char* value, int size = 9) {
    return Json{{"type", "fixed"}, {"fontsize", size}, {"font", "japan"}, {"value", value}};
}

// A record with its place in page points, ready for replace_fields(). A field at (100, 200) is met
// on the canvas at (150, 300).
Json placed(const char* value, int x, int y, int size = 9) {
    Json field = fixed(value, size);
    field["page"] = 0;
    field["x"] = x;
    field["y"] = y;
    return field;
}

}  // namespace

// Editing fields on the canvas with the real mouse events, at zoom 1.5:
// the sample is 480 points wide and the canvas narrower than 720 pixels.
class EditorEditingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorTab> tab_;
    std::unique_ptr<testing::TempHome> home_;
    std::unique_ptr<testing::ScopedDialogs> fake_;

    QWidget* viewport() const { return tab_->canvas->viewport(); }
    // Canvas points are scene coordinates; mapping them through the view allows for scrolling and
    // centring, and rounds to whole pixels.
    QPoint on_view(QPointF canvas_point) const { return tab_->canvas->mapFromScene(canvas_point); }

    // `button` is the one that changed and `held` the state after the event, as Qt reports it: a
    // press includes the button, a release no longer does, and a move has no button of its own.
    // sendEvent() returns once the event is handled, so a test can check the result on its next
    // line.
    void send(QEvent::Type type, QPointF canvas_point, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(on_view(canvas_point));
        QMouseEvent event(type, at, viewport()->mapToGlobal(at), button, held, modifiers);
        QCoreApplication::sendEvent(viewport(), &event);
    }
    void press(QPointF at, Qt::KeyboardModifiers m = Qt::NoModifier) {
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, m);
    }
    void move(QPointF at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void release(QPointF at) { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    void click(QPointF at, Qt::KeyboardModifiers m = Qt::NoModifier) {
        press(at, m);
        release(at);
    }
    // The stop halfway gives the editor a position between the ends, as a real drag does: (150,
    // 300) to (180, 330) passes through (165, 315).
    void drag(QPointF from, QPointF to) {
        press(from);
        move((from + to) / 2);
        move(to);
        release(to);
    }
    // Qt delivers a double click as press, release, double click, release, so the editor handles a
    // plain click on the field first.
    void double_click(QPointF at) {
        click(at);
        send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        release(at);
    }

    // Reads the model afresh on each call, so a value taken before an undo does not follow it. An
    // index past the end throws.
    Json field(int i) const { return records_of(tab_->model().fields).at(size_t(i)); }
    // Counts by undoing, so it changes the tab: checks after it see the fields as they were at the
    // oldest kept step.
    int undo_steps() { return testing::undo_all(*tab_); }

private slots:
    void init() {
        home_ = std::make_unique<testing::TempHome>();
        fake_ = std::make_unique<testing::ScopedDialogs>();
        testing::FixturePage page;
        page.media_box = {0, 0, 480, 640};
        const QString sample = home_->file("form.pdf");
        testing::write_pdf(sample, {page});
        tab_ = testing::shown_editor(900, 700);
        tab_->handle_drop({sample});
        // The canvas coordinates in these tests are worked out for this zoom. If the window or
        // page size changes it, the test stops here rather than with a puzzling position later.
        QCOMPARE(tab_->zoom(), 1.5);
    }
    void cleanup() {
        // The tab goes first, while the fakes and the home it was working with still exist. Plain
        // member destruction would run the other way round, as tab_ is declared first.
        tab_.reset();
        fake_.reset();
        home_.reset();
    }

    // A dialog with no scripted answer counts as cancelled, so the first click must leave neither
    // a record nor an undo step. The second one stores 150 / 1.5 = 100.0 and 300 / 1.5 = 200.0.
    // Both dialogs are counted as opened.
    void adding_stores_the_page_point_and_cancel_changes_nothing() {
        ScriptedFieldDialogs dialogs;
        click({150, 300});  // cancelled
        QCOMPARE(records_of(tab_->model().fields).size(), size_t(0));
        QVERIFY(!tab_->panel->btn_undo->isEnabled());
        dialogs.ok(fixed("株式会社"));
        click({150, 300});
        QCOMPARE(QString::fromStdString(one_line_json(field(0))),
                 R"({"type": "fixed", "fontsize": 9, "font": "japan", "value": "株式会社", "page": 0, "x": 100.0, "y": 200.0})");
        QVERIFY(tab_->panel->btn_undo->isEnabled());
        QVERIFY(tab_->model().selection().empty());  // a new field is not selected
        QCOMPARE(dialogs.opened.size(), 2);
    }

    void a_new_pickup_waits_for_its_source_area() {
        ScriptedFieldDialogs dialogs;
        const Json pickup{{"type", "pickup"}, {"fontsize", 9}, {"font", "japan"}};
        // The second argument asks for a source area after the dialog. Until that area is drawn
        // the record is held back, which is why the model is still empty below.
        dialogs.ok(pickup, true);
        click({150, 300});
        QVERIFY(tab_->picking());
        QCOMPARE((**fake_).calls().back().title, QStringLiteral("転記元の選択"));
        QCOMPARE(records_of(tab_->model().fields).size(), size_t(0));
        // The corners are put in order before they are stored: 30 / 1.5 = 20, 63 / 1.5 = 42 and 36
        // / 1.5 = 24 give [20, 20, 42, 24]. A height of 6 pixels is still enough.
        drag({63, 36}, {30, 30});  // a 33 x 6 pixel rectangle, corners reversed
        QVERIFY(!tab_->picking());
        QCOMPARE(QString::fromStdString(one_line_json(field(0))), R"({"type": "pickup", "fontsize": 9, "font": "japan", "page": 0, "x": 100.0, )"
                                          R"("y": 200.0, "src_rect": [20.0, 20.0, 42.0, 24.0]})");

        // Four ways to give up a pick, each leaving the one record from above. The small drag is
        // 50 pixels high but 3 wide, so one narrow side is enough to reject an area. Escape goes
        // to a panel button, as the key has to work without the canvas having the focus.
        for (const char* how : {"click", "right", "small", "escape"}) {
            dialogs.ok(pickup, true);
            click({150, 400});
            QVERIFY(tab_->picking());
            if (QByteArray(how) == "click") click({200, 200});
            if (QByteArray(how) == "right") send(QEvent::MouseButtonPress, {200, 200}, Qt::RightButton, Qt::RightButton);
            if (QByteArray(how) == "small") drag({200, 200}, {203, 250});
            if (QByteArray(how) == "escape") QTest::keyClick(tab_->panel->btn_edit, Qt::Key_Escape);
            QVERIFY2(!tab_->picking(), how);
            QCOMPARE(records_of(tab_->model().fields).size(), size_t(1));
        }
        // The abandoned picks added no history: the one step is the first pickup.
        QCOMPARE(undo_steps(), 1);
    }

    // A zoom keeps a waiting pick, whose area is then taken at the new
    // zoom; an undo ends it, as its record belongs to the fields it was
    // made for.
    void a_zoom_keeps_a_waiting_pick_and_an_undo_ends_it() {
        ScriptedFieldDialogs dialogs;
        const Json pickup{{"type", "pickup"}, {"fontsize", 9}, {"font", "japan"}};
        dialogs.ok(pickup, true);
        click({150, 300});
        QVERIFY(tab_->picking());
        QTest::mouseClick(tab_->toolbar->btn_zoom_in, Qt::LeftButton);  // 1.5 x 1.25 = 1.875
        QVERIFY(tab_->picking());
        // At 1.875 the same pixels mean other points: 30 / 1.875 = 16 and 60 / 1.875 = 32. Using
        // the zoom from the time of the click would give 20 and 40.
        drag({30, 30}, {60, 60});
        QVERIFY(!tab_->picking());
        QVERIFY(field(0).at("src_rect") == Json::array({16.0, 16.0, 32.0, 32.0}));

        dialogs.ok(pickup, true);
        click({150, 600});
        QVERIFY(tab_->picking());
        // This undo takes back the first pickup, the one already stored. The second was still
        // waiting and is dropped with its pick, so the model ends empty, with a step to redo.
        tab_->panel->btn_undo->click();
        QVERIFY(!tab_->picking());
        QCOMPARE(records_of(tab_->model().fields).size(), size_t(0));
        QVERIFY(tab_->panel->btn_redo->isEnabled());
    }

    void moving_by_drag_and_a_click_only_selects() {
        tab_->replace_fields(Json::array({placed("A", 100, 200)}));
        click({150, 300});  // the anchor dot
        QCOMPARE(testing::selected_places(tab_->model()), std::set<int>{0});
        // replace_fields() puts the records in without an undo step, and selecting adds none
        // either, so the history is still empty here.
        QVERIFY(!tab_->panel->btn_undo->isEnabled());
        // 30 pixels at 1.5 are 20 points, so (100, 200) moves to (120, 220). The moves and the
        // release together make one step.
        drag({150, 300}, {180, 330});
        QCOMPARE(field(0).at("x").get<double>(), 120.0);
        QCOMPARE(field(0).at("y").get<double>(), 220.0);
        QCOMPARE(testing::selected_places(tab_->model()), std::set<int>{0});
        QCOMPARE(undo_steps(), 1);
        QCOMPARE(field(0).at("x").get<double>(), 100.0);
        tab_->panel->btn_redo->click();
        QCOMPARE(field(0).at("x").get<double>(), 120.0);
    }

    void resizing_a_text_by_its_handle() {
        tab_->replace_fields(Json::array({placed("AB", 100, 200, 10)}));
        // Box top at 300 - 1.05 x 15 - 3; right edge 150 + 20 (AB, 13.34
        // points in Helvetica, at 150 %) + 3.
        const QPointF handle(173, 281.25);
        const struct {
            double y;
            int size;
        } steps[] = {{100, 48}, {400, 6}, {300 - 3 - 1.05 * 18, 12}};
        // One press and one release enclose the three moves. The record and the spin box follow
        // each move at once, yet undo takes the whole gesture back to size 10.
        press(handle);
        for (const auto& s : steps) {
            move({173, s.y});
            QCOMPARE(field(0).at("fontsize").get<int>(), s.size);
            QCOMPARE(tab_->panel->size_spin->edit()->text(), QString::number(s.size));
        }
        release({173, steps[2].y});
        QCOMPARE(undo_steps(), 1);
        QCOMPARE(field(0).at("fontsize").get<int>(), 10);
    }

    void resizing_a_seal_keeps_its_proportions() {
        tab_->replace_fields(Json::parse(R"([{"type": "image", "page": 0, "x": 100, "y": 100, "w": 80, "h": 40}])"));
        const QPointF corner(150 + 120, 150 + 60);  // bottom right at zoom 1.5
        // The pointer ends 180 pixels right of the left edge, so the width is 180 / 1.5 = 120 and
        // the height follows at half of it, 60. Taken from the pointer, the height would be 50 /
        // 1.5, about 33.
        drag(corner, {150 + 180, 200});
        QCOMPARE(field(0).at("w").get<double>(), 120.0);
        QCOMPARE(field(0).at("h").get<double>(), 60.0);
        // Starts at the new corner, as a 60 point height is 90 pixels. Dragged past its own left
        // edge the seal does not flip: it stops at 10 wide, and the proportion gives 5 high.
        drag({150 + 180, 150 + 90}, {100, 200});  // past the left edge
        QCOMPARE(field(0).at("w").get<double>(), 10.0);
        QCOMPARE(field(0).at("h").get<double>(), 5.0);
    }

    void overlapping_fields_give_the_one_on_top_and_modifiers_toggle() {
        ScriptedFieldDialogs dialogs;
        tab_->replace_fields(Json::array({placed("first", 100, 200),
                                          placed("second", 100, 200),
                                          placed("third", 100, 300)}));
        // Both "first" and "second" lie here; the later one in the list is drawn on top and is the
        // one hit.
        click({150, 300});
        QCOMPARE(testing::selected_places(tab_->model()), std::set<int>{1});
        click({150, 450}, Qt::ShiftModifier);
        QCOMPARE(testing::selected_places(tab_->model()), (std::set<int>{1, 2}));
        QCOMPARE(tab_->panel->flist->selectedItems().size(), 2);
        // Field 1 is already selected, so the modifier takes it out and leaves field 2. A plain
        // click replaces the selection instead.
        click({150, 300}, Qt::ControlModifier);
        QCOMPARE(testing::selected_places(tab_->model()), std::set<int>{2});
        click({600, 800}, Qt::ShiftModifier);  // an empty place: no dialog
        QVERIFY(dialogs.opened.isEmpty());
        click({150, 450});
        QCOMPARE(testing::selected_places(tab_->model()), std::set<int>{2});
    }

    void history_keeps_fifty_steps_and_a_new_change_clears_redo() {
        ScriptedFieldDialogs dialogs;
        for (int i = 0; i < 60; ++i) {
            dialogs.ok(fixed("x"));
            click({30, 30 + 10.0 * i});  // each below the last one's box
        }
        QCOMPARE(records_of(tab_->model().fields).size(), size_t(60));
        tab_->panel->btn_undo->click();
        QVERIFY(tab_->panel->btn_redo->isEnabled());
        dialogs.ok(fixed("y"));
        click({400, 30});
        QVERIFY(!tab_->panel->btn_redo->isEnabled());
        // Of the 60 additions the last 50 can be undone. The undo above leaves 49, the new field
        // makes it 50 again, and undoing those 50 takes 60 records down to 10.
        QCOMPARE(undo_steps(), 50);
        QCOMPARE(records_of(tab_->model().fields).size(), size_t(10));
        // Ctrl+Z on the canvas, Ctrl+Y and Ctrl+Shift+Z redo.
        tab_->canvas->setFocus();
        // Two redos bring 10 records to 12 and the undo brings them to 11. The keys go to the
        // canvas and to the list in turn, since both must reach the same history.
        QTest::keyClick(tab_->canvas, Qt::Key_Y, Qt::ControlModifier);
        QTest::keyClick(tab_->panel->flist, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(records_of(tab_->model().fields).size(), size_t(12));
        QTest::keyClick(tab_->canvas, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(records_of(tab_->model().fields).size(), size_t(11));
        QTest::keyClick(tab_->panel->size_spin, Qt::Key_Z, Qt::ControlModifier);  // the spin box's own undo
        QCOMPARE(records_of(tab_->model().fields).size(), size_t(11));
    }

    void deleting_from_the_dialog_and_undo_restores_the_index() {
        ScriptedFieldDialogs dialogs;
        const Json fields = Json::array({placed("a", 100, 100),
                                         placed("b", 100, 200),
                                         placed("c", 100, 300)});
        tab_->replace_fields(fields);
        dialogs.remove();
        double_click({150, 300});
        QCOMPARE(dialogs.opened.size(), 1);
        // The dialog is handed the record under the pointer. Comparing the whole array after the
        // undo proves that "b" is back between "a" and "c", not appended.
        QVERIFY(dialogs.opened.front() == fields[1]);
        QCOMPARE(records_of(tab_->model().fields).size(), size_t(2));
        tab_->panel->btn_undo->click();
        QVERIFY(records_of(tab_->model().fields) == fields);
    }

    void editing_keeps_the_place_and_takes_the_rest_from_the_dialog() {
        ScriptedFieldDialogs dialogs;
        const Json pickup = Json::parse(R"({"type": "pickup", "fontsize": 9, "font": "japan", "src_rect": [1, 2, 3, 4],
                                           "page": 0, "x": 100, "y": 200})");
        tab_->replace_fields(Json::array({pickup, placed("old", 100, 300)}));
        // Without a new pick the area stays, in one step.
        dialogs.ok(Json{{"type", "pickup"}, {"fontsize", 12}, {"font", "japan"}, {"src_rect", Json::array({1, 2, 3, 4})}});
        double_click({150, 300});
        QCOMPARE(field(0).at("fontsize").get<int>(), 12);
        QVERIFY(field(0).at("src_rect") == Json::array({1, 2, 3, 4}));
        // Undoing also puts the size back to 9, which the comparison with `pickup` below depends
        // on.
        QCOMPARE(undo_steps(), 1);
        // A new pick that is cancelled keeps the old record entirely.
        dialogs.ok(Json{{"type", "pickup"}, {"fontsize", 20}, {"font", "japan"}}, true);
        double_click({150, 300});
        QVERIFY(tab_->picking());
        // The edit is applied when its new area is drawn, so ending the pick drops the dialog's
        // size 20 as well, and no undo step is made.
        send(QEvent::MouseButtonPress, {10, 10}, Qt::RightButton, Qt::RightButton);
        QVERIFY(field(0) == pickup);
        QVERIFY(!tab_->panel->btn_undo->isEnabled());
        // A fixed field turned into a seal keeps its place, not its text.
        dialogs.ok(Json{{"type", "image"}, {"fontsize", 9}, {"font", "japan"}, {"stamp_id", "0a0a0a0a"}, {"name", "印"},
                        {"w", 80}, {"h", 80}});
        tab_->panel->flist->clearSelection();
        // Reaches the dialog through the list and the edit button instead of a double click. List
        // rows stand in the order of the fields.
        tab_->panel->flist->item(1)->setSelected(true);
        tab_->panel->btn_edit->click();
        // Only the place is carried over, so no "value" remains. It is copied as it was stored,
        // hence 100 and not the 100.0 a click would write.
        QCOMPARE(QString::fromStdString(one_line_json(field(1))), R"({"type": "image", "fontsize": 9, "font": "japan", "stamp_id": "0a0a0a0a", )"
                                          R"("name": "印", "w": 80, "h": 80, "page": 0, "x": 100, "y": 300})");
    }

    void a_press_without_a_sample_only_informs() {
        // A tab of its own, because init() has already opened a sample in the shared one. The
        // event is built here for the same reason: send() aims at tab_.
        EditorTab bare(nullptr);
        bare.resize(900, 700);
        bare.show();
        ScriptedFieldDialogs dialogs;
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(50, 50), QPointF(50, 50), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(bare.canvas->viewport(), &event);
        QCOMPARE((**fake_).calls().back().text, QStringLiteral("先にPDFを開いてください。"));
        QCOMPARE((**fake_).calls().back().title, QStringLiteral("Kakiro"));
        QVERIFY(dialogs.opened.isEmpty());
    }

    // On a turned sample the stored point is where filling writes at the
    // clicked place.
    void a_click_on_a_turned_page_is_where_filling_writes() {
        testing::FixturePage turned;
        turned.rotate = 90;
        const QString sample = home_->file("turned.pdf");
        testing::write_pdf(sample, {turned});
        tab_->handle_drop({sample});
        ScriptedFieldDialogs dialogs;
        dialogs.ok(fixed("W", 20));
        const QPointF at(300, 200);
        click(at);
        const QString out = home_->file("out.pdf");
        PromptCache answers;
        fill_pdf(sample, out, build_template("t", records_of(tab_->model().fields), Json::object()), answers);
        // The turned page has no text of its own, so the single glyph read back is the "W" just
        // written.
        const auto glyphs = pdf::Document::open(out).page(0).glyphs();
        QCOMPARE(glyphs.size(), size_t(1));
        // The origin is scaled with the tab's present zoom, as the new sample need not be shown at
        // 1.5. The result may differ from the click by under half a canvas pixel.
        const QPointF written = glyphs.front().origin * tab_->zoom();
        QVERIFY(std::abs(written.x() - at.x()) < 0.5 && std::abs(written.y() - at.y()) < 0.5);
    }
};

KAKIRO_GUI_TEST(EditorEditingTest);

}  // namespace kakiro

#include "editor_editing_test.moc"
