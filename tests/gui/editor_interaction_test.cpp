#include <QTest>

#include <functional>
#include <memory>

#include "editor/editor_session.h"
#include "editor/field_commands.h"
#include "editor/field_preview.h"
#include "editor/page_view.h"
#include "editor_fixtures.h"
#include "headless_editor.h"
#include "engine/pdf/document.h"
#include "engine/records/field.h"
#include "pdf_fixture.h"
#include "scripted_dialogs.h"
#include "scripted_field_dialogs.h"
#include "temp_home.h"
#include "test_registry.h"

namespace kakiro {
namespace {

// A at (100, 100) and B at (100, 300), fixed texts of 10 points, and a seal
// C of 80 x 40 at (300, 300); a second page's field D.
const char* FIELDS = R"([
    {"type": "fixed", "value": "A", "fontsize": 10, "page": 0, "x": 100, "y": 100},
    {"type": "fixed", "value": "B", "fontsize": 10, "page": 0, "x": 100, "y": 300},
    {"type": "image", "page": 0, "x": 300, "y": 300, "w": 80, "h": 40},
    {"type": "fixed", "value": "D", "fontsize": 10, "page": 1, "x": 50, "y": 50}])";

const QPointF ON_A(105, 95);
const QPointF A_HANDLE(113, 86.5);  // the top-right corner of A's box

struct Editor : testing::HeadlessEditor {
    Editor() : HeadlessEditor(Json::parse(FIELDS)) {}
};

using Step = std::function<void(Editor&)>;

}  // namespace

// The pointer interaction as one explicit state, driven without a mouse.
class EditorInteractionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TempHome> home_;
    std::unique_ptr<testing::ScopedDialogs> fake_;

private slots:
    void init() {
        home_ = std::make_unique<testing::TempHome>();
        fake_ = std::make_unique<testing::ScopedDialogs>();
    }
    void cleanup() {
        fake_.reset();
        home_.reset();
    }

    // Whatever interrupts a move, a resize or a pick, the outcome is the
    // interruption's alone: the gesture is taken back, its later motion and
    // release change nothing, and no other field moves.
    void an_interruption_ends_the_gesture_in_progress() {
        testing::ScriptedFieldDialogs field_dialogs;
        const Field pickup(Json{{"type", "pickup"}, {"fontsize", 10}, {"font", "japan"}, {"page", 0}, {"x", 100}, {"y", 100}});
        const struct {
            const char* name;
            Step start;
            Step rest;
        } gestures[] = {
            {"move", [](Editor& e) { e.pointer().press(ON_A, false); e.pointer().move({140, 160}); },
             [](Editor& e) { e.pointer().move({20, 20}); e.pointer().release({20, 20}); }},
            {"resize", [](Editor& e) { e.pointer().press(A_HANDLE, false); e.pointer().move({113, 40}); },
             [](Editor& e) { e.pointer().move({113, 20}); e.pointer().release({113, 20}); }},
            {"pick", [&pickup](Editor& e) {
                 e.pointer().begin_pick(pickup, testing::id_at(e.session.model(), 0));
                 e.pointer().press({10, 10}, false);
                 e.pointer().move({50, 50});
             },
             [](Editor& e) { e.pointer().move({60, 60}); e.pointer().release({60, 60}); }},
        };
        const struct {
            const char* name;
            Step run;
        } interruptions[] = {
            {"Delete", [](Editor& e) { e.commands.delete_selected(); }},
            {"Ctrl+Z", [](Editor& e) { e.session.undo(); }},
            {"page change", [](Editor& e) { e.session.set_page(1); }},
            {"zoom", [](Editor& e) { e.pointer().end_gesture(); e.view = PageView(2.0); }},
            {"the dialog deletes B", [&field_dialogs](Editor& e) {
                 field_dialogs.remove();
                 e.commands.edit_field(testing::id_at(e.session.model(), 1));
             }},
            {"Ctrl+V", [](Editor& e) { e.commands.paste(std::nullopt); }},
        };
        for (const auto& gesture : gestures) {
            for (const auto& interruption : interruptions) {
                const QByteArray row = QByteArray(gesture.name) + " / " + interruption.name;
                // A first change, for Ctrl+Z to take back, and A selected.
                const Step prepare = [](Editor& e) {
                    e.commands.nudge({10, 0});  // nothing selected: only a message
                    e.session.select(testing::ids_at(e.session.model(), {2}));
                    e.commands.nudge({10, 0});
                    e.commands.copy_selected();  // C, for Ctrl+V
                    e.session.select(testing::ids_at(e.session.model(), {0}));
                };
                Editor expected;
                prepare(expected);
                interruption.run(expected);

                Editor editor;
                prepare(editor);
                gesture.start(editor);
                QVERIFY2(editor.pointer().state() != InteractionState::Idle, row);
                interruption.run(editor);
                gesture.rest(editor);
                QVERIFY2(editor.fields() == expected.fields(), row + " " + QByteArray::fromStdString(editor.fields().dump()));
                const bool still_waits = QByteArray(gesture.name) == "pick" && QByteArray(interruption.name) == "zoom";
                QVERIFY2(editor.pointer().state() == (still_waits ? InteractionState::PickWaiting : InteractionState::Idle), row);
            }
        }
    }

    // Fields are known by their identity: removing one leaves the other
    // selected fields selected, and undo gives back the selection of the
    // fields themselves, wherever they then stand.
    void removing_a_field_leaves_the_others_as_they_were() {
        testing::ScriptedFieldDialogs field_dialogs;
        Editor editor;
        editor.session.select(testing::ids_at(editor.session.model(), {0, 1, 2}));
        field_dialogs.remove();
        editor.commands.edit_field(testing::id_at(editor.session.model(), 0));  // A, through its dialog
        QCOMPARE(editor.fields().size(), size_t(3));
        QCOMPARE(testing::selected_places(editor.session.model()), (std::set<int>{0, 1}));  // B and C, moved up
        QVERIFY(editor.fields()[0]["value"] == "B");
        editor.session.select(testing::ids_at(editor.session.model(), {1}));  // C
        editor.commands.delete_selected();
        editor.session.undo();
        QCOMPARE(testing::selected_places(editor.session.model()), (std::set<int>{1}));
        QVERIFY(editor.fields()[1]["type"] == "image");
        editor.session.undo();  // A back in front: B and C are selected again, one place further down
        QVERIFY(editor.fields()[0]["value"] == "A");
        QCOMPARE(testing::selected_places(editor.session.model()), (std::set<int>{0, 1, 2}));
    }

    // The field dialog is modal but the window's other parts are not: a
    // field edited while its dialog is open keeps its identity, so what the
    // dialog gives goes to that field, wherever it now stands, and to no
    // other field when it is gone.
    void the_dialog_answers_the_field_it_was_opened_on() {
        Editor editor;
        const FieldId b = testing::id_at(editor.session.model(), 1);
        bool delete_first = false;
        const FieldDialogFactory previous = install_field_dialog_factory([&](QWidget*, const Field*, std::optional<QPoint>) {
            // Meanwhile, a field is removed: the one before, or the one being edited.
            const FieldId doomed = delete_first ? testing::id_at(editor.session.model(), 0) : b;
            editor.session.edit([doomed](EditorModel& model) { model.remove({doomed}); });
            return FieldDialogOutcome{DialogAction::Ok, Field(Json{{"type", "fixed"}, {"value", "edited"}, {"page", 0}})};
        });
        editor.commands.edit_field(b);  // B itself goes while its dialog is open
        QCOMPARE(editor.fields().size(), size_t(3));
        for (const Json& field : editor.fields()) QVERIFY(field.value("value", std::string()) != "edited");
        editor.session.undo();
        delete_first = true;
        editor.commands.edit_field(b);  // A goes: B moves up, and is the one edited
        QCOMPARE(editor.fields().size(), size_t(3));
        QVERIFY(editor.fields()[0]["value"] == "edited");
        QVERIFY(editor.fields()[1]["type"] == "image");
        install_field_dialog_factory(previous);
    }

    // Where fields overlap (a Ctrl+D copy over its original), a press takes
    // the selected one, whichever was made first; with none selected, the
    // one drawn on top.
    void a_press_on_overlapping_fields_takes_the_selected_one_then_the_topmost() {
        const struct {
            const char* name;
            std::set<int> selected;
            int moved;
        } cases[] = {
            {"the later one selected", {1}, 1},
            {"the earlier one selected", {0}, 0},
            {"none selected: the one on top", {}, 1},
        };
        for (const auto& c : cases) {
            Editor editor;
            editor.session.load(fields_of(Json::parse(R"([
                {"type": "fixed", "value": "A", "fontsize": 10, "page": 0, "x": 100, "y": 100},
                {"type": "fixed", "value": "A", "fontsize": 10, "page": 0, "x": 103, "y": 98}])")));
            editor.session.select(testing::ids_at(editor.session.model(), c.selected));
            editor.pointer().press(ON_A, false);
            editor.pointer().move(ON_A + QPointF(40, 40));
            editor.pointer().release(ON_A + QPointF(40, 40));
            const Json moved = editor.fields().at(size_t(c.moved));
            const Json still = editor.fields().at(size_t(1 - c.moved));
            QVERIFY2(moved.at("x").get<double>() > 130, c.name);
            QVERIFY2(still.at("x").get<double>() < 110, c.name);
            QCOMPARE(testing::selected_places(editor.session.model()), std::set<int>{c.moved});
        }
    }

    // Deleting the field being dragged, even the last one, leaves nothing
    // for the drag to reach.
    void deleting_the_dragged_field_ends_its_drag() {
        Editor editor;
        editor.session.load(fields_of(Json::parse(R"([{"type": "fixed", "value": "A", "fontsize": 10, "page": 0, "x": 100, "y": 100}])")));
        editor.pointer().press(ON_A, false);
        editor.pointer().move({150, 150});
        editor.commands.delete_selected();
        QVERIFY(editor.fields().empty());
        QVERIFY(editor.pointer().move({200, 200}) == PointerEffect::None);
        QVERIFY(editor.pointer().release({200, 200}) == PointerEffect::None);
        editor.session.undo();
        QCOMPARE(editor.fields().at(0).at("x").get<double>(), 100.0);  // from before the drag
        QCOMPARE(testing::selected_places(editor.session.model()), std::set<int>{0});
    }

    // A drag is one step, and its offset is kept in page points, so the
    // field keeps its place under the pointer whatever the zoom.
    void a_drag_is_one_step_and_keeps_the_grip() {
        Editor editor;
        editor.view = PageView(2.0);
        editor.pointer().press(ON_A * 2, false);
        editor.pointer().move({240, 200});
        QCOMPARE(editor.pointer().state(), InteractionState::Moving);
        QCOMPARE(editor.pointer().release({250, 210}), PointerEffect::Ended);
        QCOMPARE(editor.fields().at(0).at("x").get<double>(), 120.0);
        QCOMPARE(editor.fields().at(0).at("y").get<double>(), 110.0);
        QVERIFY(editor.session.can_undo());
        editor.session.undo();
        QVERIFY(!editor.session.can_undo());
        QVERIFY(editor.fields() == Json::parse(FIELDS));
    }

    // Commands that change nothing record nothing; undo and redo bring the
    // selection back with the fields.
    void commands_that_change_nothing_add_no_step() {
        Editor editor;
        editor.session.select(testing::ids_at(editor.session.model(), {0, 1}));
        editor.commands.align(AlignMode::Left);  // both at x 100 already
        editor.commands.apply_size(QStringLiteral("10"));
        editor.commands.step_size(0);
        QVERIFY(!editor.session.can_undo());
        editor.commands.align(AlignMode::Top);
        QVERIFY(editor.session.can_undo());
        editor.commands.align(AlignMode::Top);  // aligned now
        editor.session.select(testing::ids_at(editor.session.model(), {2}));
        editor.commands.delete_selected();
        QCOMPARE(testing::selected_places(editor.session.model()), std::set<int>{});
        editor.session.undo();
        QCOMPARE(testing::selected_places(editor.session.model()), std::set<int>{2});
        editor.session.undo();
        QCOMPARE(testing::selected_places(editor.session.model()), (std::set<int>{0, 1}));
        QVERIFY(editor.fields() == Json::parse(FIELDS));
        QVERIFY(!editor.session.can_undo());
        editor.session.redo();  // the state the first undo left: aligned, C selected
        QCOMPARE(testing::selected_places(editor.session.model()), std::set<int>{2});
        QCOMPARE(editor.fields().at(1).at("y").get<double>(), 100.0);
    }

    // Moves and resizes stop at the edges of the shown page, on an upright
    // page, a turned one and one whose visible box is offset.
    void drags_stop_at_the_page_edges_data() { testing::add_boxed_page_rows(); }
    void drags_stop_at_the_page_edges() {
        QFETCH(int, rotate);
        QFETCH(bool, offset_box);
        const QString path = testing::write_boxed_page(home_->file("form.pdf"), rotate, offset_box);
        const pdf::Document doc = pdf::Document::open(path);
        Editor editor;
        editor.view = PageView(doc.page(0), 1.0);
        const QSizeF shown = *editor.view.shown_size();
        const struct {
            const char* edge;
            QPointF towards;
        } pulls[] = {{"left", {-5000, 0}}, {"right", {5000, 0}}, {"top", {0, -5000}}, {"bottom", {0, 5000}}};
        for (const auto& pull : pulls) {
            for (const char* field : {R"({"type": "fixed", "value": "AB", "fontsize": 10, "page": 0})",
                                      R"({"type": "image", "w": 80, "h": 40, "page": 0})"}) {
                Json record = Json::parse(field);
                // Placed in the middle of the shown page.
                const QPointF middle = editor.view.to_page(QPointF(shown.width() / 2, shown.height() / 2));
                record["x"] = round_tenth(middle.x());
                record["y"] = round_tenth(middle.y());
                editor.session.load({Field(record)});
                const QPointF grip = editor.view.to_canvas(middle) + QPointF(2, -2);
                editor.pointer().press(grip, false);
                editor.pointer().release(grip + pull.towards);
                const QRectF box = shown_box(editor.session.model().fields.at(0), editor.previews.preview(editor.session.model().fields.at(0)),
                                             editor.view.to_shown());
                const QByteArray row = QByteArray(pull.edge) + " " + field;
                QVERIFY2(inside_page(box, shown), row);
                const double gap = QByteArray(pull.edge) == "left"    ? box.left()
                                   : QByteArray(pull.edge) == "right" ? shown.width() - box.right()
                                   : QByteArray(pull.edge) == "top"   ? box.top()
                                                                      : shown.height() - box.bottom();
                QVERIFY2(std::abs(gap) < 0.2, row + " gap " + QByteArray::number(gap));
            }
        }
        // A seal's handle pulled past the corner stops there too.
        editor.session.load(fields_of(Json::parse(R"([{"type": "image", "w": 80, "h": 40, "page": 0, "x": 0, "y": 0}])")));
        const Field& seal = editor.session.model().fields.at(0);
        editor.session.edit([&](EditorModel& model) {
            set_shown_top_left(model.fields.at(0), QPointF(shown.width() - 100, 10), editor.view.to_shown());
        });
        const QRectF before = shown_box(seal, {}, editor.view.to_shown());
        editor.pointer().press(editor.view.to_canvas(editor.view.to_page(before.bottomRight())), false);
        editor.pointer().move({5000, 5000});
        editor.pointer().release({5000, 5000});
        const QRectF after = shown_box(seal, {}, editor.view.to_shown());
        QVERIFY(inside_page(after, shown));
        QVERIFY(after.width() > before.width());
    }

    // A dated seal's handle changes its diameter, kept round and within a
    // real seal's 9 to 18 mm.
    void a_dated_seal_resizes_by_its_diameter() {
        const QString path = testing::write_boxed_page(home_->file("form.pdf"), 0, false);
        const pdf::Document doc = pdf::Document::open(path);
        Editor editor;
        editor.view = PageView(doc.page(0), 1.0);
        const QByteArray record = R"([{"type": "date_seal", "diameter": 12, "page": 0, "x": 100, "y": 100}])";
        const double mm = 72 / 25.4;
        for (const auto& [pull, diameter] : {std::pair{5.0 * mm, 17.0}, std::pair{-20.0 * mm, 9.0}, std::pair{40.0 * mm, 18.0}}) {
            editor.session.load(fields_of(Json::parse(record)));
            const QPointF handle = editor.view.to_canvas(QPointF(100 + 12 * mm, 100 + 12 * mm));
            editor.pointer().press(handle, false);
            editor.pointer().move(handle + QPointF(pull, pull));
            editor.pointer().release(handle + QPointF(pull, pull));
            const Field& seal = editor.session.model().fields.at(0);
            QCOMPARE(Field(seal).date_seal().diameter_mm, diameter);
            QCOMPARE(Field(seal).w(), Field(seal).h());
        }
    }
};

KAKIRO_GUI_TEST(EditorInteractionTest);

}  // namespace kakiro

#include "editor_interaction_test.moc"
