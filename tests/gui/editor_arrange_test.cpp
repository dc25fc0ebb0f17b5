/*
 * Drives an editor tab through its buttons, keys and size box, and checks the records of its
 * fields, the selection and the number of undo steps. Fields are selected through the panel's
 * list, as the commands work on that selection. Scripted dialogs stand in for the real ones and
 * record what was asked, so refusals and questions can be checked by their text. Most tests start
 * from the same two-field form and rely on it having nothing to undo yet.
 */
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "editor/arrange.h"
#include "editor/editor_tab.h"
#include "editor/editor_toolbar.h"
#include "editor/field_panel.h"
#include "editor_fixtures.h"
#include "scripted_dialogs.h"
#include "temp_home.h"
#include "test_registry.h"

namespace kakiro {
namespace {

// The example form: a fixed ABC at 10 points at (100, 100) and a seal of
// 80 x 40 at (200, 50).
const char* EXAMPLE = R"([{"type": "fixed", "value": "ABC", "fontsize": 10, "page": 0, "x": 100, "y": 100},
                          {"type": "image", "page": 0, "x": 200, "y": 50, "w": 80, "h": 40}])";

// Throws when the field or the key is missing, so a key that must be absent is tested with
// contains() instead.
double number(const Json& fields, int i, const char* key) {
    return fields.at(size_t(i)).at(key).get<double>();
}

}  // namespace

// Sizes, moves, alignment and deletion of the selected fields.
class EditorArrangeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TempHome> home_;
    // Used as (**fake_): the first star opens the pointer, the second is the operator of
    // ScopedDialogs itself.
    std::unique_ptr<testing::ScopedDialogs> fake_;
    std::unique_ptr<EditorTab> tab_;

    // Replaces the selection rather than adding to it; an empty list leaves nothing selected. The
    // rows must exist, as item() gives null for others.
    void select(std::initializer_list<int> rows) {
        tab_->panel->flist->clearSelection();
        for (const int row : rows) tab_->panel->flist->item(row)->setSelected(true);
    }
    Json fields() const { return records_of(tab_->model().fields); }
    // Undoes everything while counting, so the fields are back at their start afterwards. Read the
    // changed values before calling it.
    int undo_steps() { return testing::undo_all(*tab_); }

private slots:
    // Qt Test runs this before each test function and again for each data row, so every row gets a
    // new tab.
    void init() {
        home_ = std::make_unique<testing::TempHome>();
        fake_ = std::make_unique<testing::ScopedDialogs>();
        tab_ = testing::shown_editor(900, 700);
        tab_->handle_drop({testing::write_a4_sample(home_->file("form.pdf"), 2)});
        // Loading fields this way leaves no undo step: tests below expect undo to be disabled, or
        // count only their own steps.
        tab_->replace_fields(Json::parse(EXAMPLE));
    }
    void cleanup() {
        // The reverse of init: the tab goes while the dialogs and the folder with its form still
        // exist.
        tab_.reset();
        fake_.reset();
        home_.reset();
    }

    // A text's y is the bottom of its box and a seal's y is the top. The text thus covers 90 to
    // 100 and the seal 50 to 90. For "top" both boxes start at 50, so the text's y is 60. For
    // "vcenter" the middle of 50 to 100 is 75, which gives 80 and 55.
    void align_modes_on_the_example_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("text");   // the text's x or y
        QTest::addColumn<double>("image");  // the seal's
        QTest::newRow("left") << "left" << 100.0 << 100.0;
        QTest::newRow("right") << "right" << 259.4 << 200.0;  // the text 20.56 wide, kept to a tenth
        // The fields together reach from 100 to 280, so the centre is 190. The text starts at 190
        // - 10.28 = 179.72, kept as 179.7, and the seal at 190 - 40 = 150.
        QTest::newRow("hcenter") << "hcenter" << 179.7 << 150.0;
        QTest::newRow("top") << "top" << 60.0 << 50.0;
        QTest::newRow("bottom") << "bottom" << 100.0 << 60.0;
        QTest::newRow("vcenter") << "vcenter" << 80.0 << 55.0;
    }
    void align_modes_on_the_example() {
        QFETCH(QString, mode);
        QFETCH(double, text);
        QFETCH(double, image);
        select({0, 1});
        // The mode must be a key of the map, since value() gives a null pointer for an unknown
        // one.
        tab_->panel->align_buttons.value(mode)->click();
        const char* key = mode == "left" || mode == "right" || mode == "hcenter" ? "x" : "y";
        const char* other = key[0] == 'x' ? "y" : "x";
        QCOMPARE(number(fields(), 0, key), text);
        QCOMPARE(number(fields(), 1, key), image);
        QCOMPARE(number(fields(), 0, other), 100.0);  // only one axis changes
        QCOMPARE(testing::selected_places(tab_->model()), (std::set<int>{0, 1}));
        // Both fields move in a single undo step.
        QCOMPARE(undo_steps(), 1);
    }

    void align_and_move_need_a_selection() {
        select({1});
        tab_->panel->align_buttons.value("left")->click();
        QCOMPARE((**fake_).calls().back().title, QStringLiteral("揃え"));
        QCOMPARE((**fake_).calls().back().text, QStringLiteral("2つ以上の欄を選択してください。"));
        select({});
        tab_->panel->move_buttons.value("mv_up")->click();
        QCOMPARE((**fake_).calls().back().title, QStringLiteral("移動"));
        QCOMPARE((**fake_).calls().back().text, QStringLiteral("移動する欄を選択してください。"));
        // Neither refused command may leave an undo step behind.
        QVERIFY(!tab_->panel->btn_undo->isEnabled());
    }

    // Typed sizes are cut to whole numbers and held between 6 and 48; a text that is no number
    // leaves the fields alone.
    void sizes_typed_into_the_box_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("size");  // 0: nothing changes
        QTest::newRow("12") << "12" << 12;
        QTest::newRow("100") << "100" << 48;
        QTest::newRow("3") << "3" << 6;
        QTest::newRow("12.7") << "12.7" << 12;
        QTest::newRow("abc") << "abc" << 0;
    }
    void sizes_typed_into_the_box() {
        QFETCH(QString, typed);
        QFETCH(int, size);
        select({0, 1});
        tab_->panel->size_spin->edit()->setText(typed);
        QTest::keyClick(tab_->panel->size_spin, Qt::Key_Return);
        if (size == 0) {
            QCOMPARE(number(fields(), 0, "fontsize"), 10.0);
            QVERIFY(!tab_->panel->btn_undo->isEnabled());
            return;
        }
        QCOMPARE(number(fields(), 0, "fontsize"), double(size));
        QCOMPARE(number(fields(), 1, "fontsize"), double(size));
        QCOMPARE(number(fields(), 1, "w"), 80.0);  // a seal's box stays
        QCOMPARE(testing::selected_places(tab_->model()), (std::set<int>{0, 1}));
        tab_->panel->btn_undo->click();
        QCOMPARE(number(fields(), 0, "fontsize"), 10.0);
        // The seal's record had no font size, so undo has to take the key out again, not write a
        // default into it.
        QVERIFY(!fields()[1].contains("fontsize"));
        tab_->panel->btn_redo->click();
        QCOMPARE(number(fields(), 0, "fontsize"), double(size));
    }

    // The box shows the selection's size, empty when the sizes differ, and
    // its arrows step each selected field from its own size.
    void the_arrows_of_the_size_box_step_from_the_selections_size() {
        tab_->panel->size_spin->setValue(20);  // from the program: nothing applied
        select({0});
        QCOMPARE(tab_->panel->size_spin->edit()->text(), QStringLiteral("10"));
        tab_->panel->size_spin->stepBy(1);
        QCOMPARE(number(fields(), 0, "fontsize"), 11.0);
        QCOMPARE(tab_->panel->size_spin->edit()->text(), QStringLiteral("11"));
        select({0, 1});  // 11 and the seal's 9
        QCOMPARE(tab_->panel->size_spin->edit()->text(), QString());
        // Each field steps from its own size, 11 to 9 and 9 to 7, although the box is empty. Both
        // changes make one undo step, the second after the earlier step up.
        tab_->panel->size_spin->stepBy(-2);
        QCOMPARE(number(fields(), 0, "fontsize"), 9.0);
        QCOMPARE(number(fields(), 1, "fontsize"), 7.0);
        QCOMPARE(undo_steps(), 2);
    }

    void moving_down_three_times_is_three_steps() {
        select({0});
        // Clicks in a row aren't merged: these three and the arrow key below make the four steps
        // counted at the end.
        for (int i = 0; i < 3; ++i) tab_->panel->move_buttons.value("mv_down")->click();
        QCOMPARE(number(fields(), 0, "y"), 103.0);
        QCOMPARE(number(fields(), 0, "x"), 100.0);
        // The arrow keys on the field list move as the pad does.
        tab_->panel->flist->setFocus();
        QTest::keyClick(tab_->panel->flist, Qt::Key_Left);
        QCOMPARE(number(fields(), 0, "x"), 99.0);
        QCOMPARE(undo_steps(), 4);
        QCOMPARE(number(fields(), 0, "y"), 100.0);
    }

    void deleting_selected_fields_and_undo_restores_their_places() {
        const Json many = Json::parse(R"([{"value": "a", "x": 1, "y": 1}, {"value": "b", "x": 1, "y": 2},
            {"value": "c", "x": 1, "y": 3}, {"value": "d", "x": 1, "y": 4}, {"value": "e", "x": 1, "y": 5}])");
        tab_->replace_fields(many);
        // The rows are neither in order nor adjacent. Removing row 0 first would shift "d" from 3
        // to 2, so the result shows that the original places were meant.
        select({3, 0, 2});
        tab_->panel->btn_delete->click();
        // Comparing the dumped text also checks the order of the keys and that none were added.
        QCOMPARE(QString::fromStdString(fields().dump()), QStringLiteral(R"([{"value":"b","x":1,"y":2},{"value":"e","x":1,"y":5}])"));
        QVERIFY(tab_->model().selection().empty());
        tab_->panel->btn_undo->click();
        QVERIFY(fields() == many);
        select({});
        tab_->panel->btn_delete->click();  // nothing selected: nothing happens
        QVERIFY(fields() == many);
        QVERIFY(!tab_->panel->btn_undo->isEnabled() || tab_->panel->btn_redo->isEnabled());
    }

    // Delete and Ctrl+S on the canvas or the list, as their buttons.
    void keys_delete_and_save() {
        select({1});
        tab_->canvas->setFocus();
        QTest::keyClick(tab_->canvas, Qt::Key_Delete);
        QCOMPARE(fields().size(), size_t(1));
        QTest::keyClick(tab_->panel->flist, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE((**fake_).calls().back().kind, QStringLiteral("save_file"));
        QCOMPARE((**fake_).calls().back().title, QStringLiteral("テンプレートを保存"));
        QTest::keyClick(tab_->toolbar->name_entry, Qt::Key_Delete);  // the entry's own key
        QCOMPARE(fields().size(), size_t(1));
    }

    // The keys belong to the tab: after a click on an align button Ctrl+Z
    // undoes the alignment and Ctrl+Y redoes it; in the name box Ctrl+S
    // saves, and Ctrl+Z undoes the typing first, then the fields.
    void keys_work_wherever_the_focus_is() {
        select({0, 1});
        QPushButton* left = tab_->panel->align_buttons.value("left");
        left->setFocus();
        left->click();
        QCOMPARE(number(fields(), 1, "x"), 100.0);
        QTest::keyClick(left, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(number(fields(), 1, "x"), 200.0);
        QTest::keyClick(left, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(number(fields(), 1, "x"), 100.0);

        QLineEdit* name = tab_->toolbar->name_entry;
        name->setFocus();
        QTest::keyClick(name, Qt::Key_X);
        QTest::keyClick(name, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE((**fake_).calls().back().kind, QStringLiteral("save_file"));
        QCOMPARE((**fake_).calls().back().extra, QStringLiteral("新規テンプレートx.kktpl.json"));
        // The first Ctrl+Z takes back only the typed x, so the seal stays at 100. With no typing
        // left to undo, the next one reaches the alignment and the seal returns to 200.
        QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(name->text(), QStringLiteral("新規テンプレート"));
        QCOMPARE(number(fields(), 1, "x"), 100.0);
        QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(number(fields(), 1, "x"), 200.0);
    }

    void delete_all_takes_every_page_and_asks_first() {
        Json fields_of_two_pages = Json::parse(EXAMPLE);
        // A field on the second page, which isn't the one shown, proves that deletion covers the
        // whole document.
        fields_of_two_pages.push_back(Json{{"value", "p2"}, {"page", 1}, {"x", 5}, {"y", 5}});
        tab_->replace_fields(fields_of_two_pages);
        (**fake_).answer(false);
        tab_->panel->btn_delete_all->click();
        QCOMPARE(fields().size(), size_t(3));
        (**fake_).answer(true);
        tab_->panel->btn_delete_all->click();
        QCOMPARE((**fake_).calls().back().text, QStringLiteral("全ページの記入欄をすべて削除しますか？"));
        QVERIFY(fields().empty());
        // The count is taken before the click, so an equal count afterwards means that no dialog
        // opened.
        const int asked = (**fake_).calls().size();
        tab_->panel->btn_delete_all->click();  // empty: no question
        QCOMPARE((**fake_).calls().size(), asked);
        // One undo brings all three fields back, so the click on the empty form added no step.
        tab_->panel->btn_undo->click();
        QVERIFY(fields() == fields_of_two_pages);
    }

    // An empty optional means no number was found, which differs from a number too small: "-5"
    // gives 6, "abc" gives nothing. Spaces around the number are ignored.
    void size_texts_are_cut_and_clamped() {
        const struct {
            const char* text;
            std::optional<int> size;
        } cases[] = {{"12", 12}, {" 100 ", 48}, {"3", 6}, {"12.7", 12}, {"-5", 6}, {"abc", std::nullopt}, {"", std::nullopt}};
        // QCOMPARE leaves the function at the first mismatch, so the cases after it aren't tried.
        for (const auto& c : cases) QCOMPARE(size_from_text(QString::fromUtf8(c.text)), c.size);
    }
};

KAKIRO_GUI_TEST(EditorArrangeTest);

}  // namespace kakiro

#include "editor_arrange_test.moc"
