// A text field with a box on the editor's canvas: laid out by the fill's
// own function, so its lines start and end where the output's do.

#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <map>

#include "editor/arrange.h"
#include "editor/editor_tab.h"
#include "editor/field_panel.h"
#include "editor_fixtures.h"
#include "headless_editor.h"
#include "engine/records/field.h"
#include "engine/filling/fill_pdf.h"
#include "engine/pdf/document.h"
#include "engine/records/template_file.h"
#include "scripted_dialogs.h"
#include "scripted_field_dialogs.h"
#include "temp_home.h"
#include "test_registry.h"

namespace kakiro {

class EditorShapedTest : public QObject {
    Q_OBJECT

private slots:
    void a_boxed_texts_lines_on_the_canvas_are_the_outputs() {
        testing::TempHome home;
        testing::ScopedDialogs fake;
        const QString sample = testing::write_a4_sample(home.file("form.pdf"), 1);
        const Json field{{"type", "fixed"}, {"value", "大阪府大阪市北区梅田一丁目一番一号大阪駅前第一ビル"}, {"fontsize", 12},
                         {"page", 0}, {"x", 100}, {"y", 300}, {"box", {100, 300, 120, 40}}, {"min_size", 6}};
        const std::unique_ptr<EditorTab> tab = testing::shown_editor(900, 700);
        tab->handle_drop({sample});
        tab->replace_fields(Json::array({field}));
        const double zoom = tab->zoom();

        // The canvas: each line's item, in page points, top to bottom.
        const QString value = QString::fromStdString(field.at("value").get<std::string>());
        std::map<double, QRectF> canvas_lines;
        for (QGraphicsItem* item : tab->canvas->scene()->items()) {
            auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item);
            if (!text || text->text().isEmpty() || !value.contains(text->text())) continue;
            const QRectF shown = text->sceneBoundingRect();
            canvas_lines[shown.bottom()] = QRectF(shown.topLeft() / zoom, shown.size() / zoom);
        }

        // The output: each line's start and its last glyph's end (one em, all Japanese).
        PromptCache answers;
        fill_pdf(sample, home.file("out.pdf"), build_template("t", Json::array({field}), Json::object()), answers);
        std::map<double, std::pair<double, double>> output_lines;
        for (const pdf::Glyph& glyph : pdf::Document::open(home.file("out.pdf")).page(0).glyphs()) {
            if (!value.contains(glyph.text)) continue;
            auto [line, added] = output_lines.try_emplace(std::round(glyph.origin.y() * 10), glyph.origin.x(), glyph.origin.x());
            line->second.first = std::min(line->second.first, glyph.origin.x());
            line->second.second = std::max(line->second.second, glyph.origin.x() + glyph.size);
        }
        QVERIFY2(output_lines.size() >= 2, "the text wraps in the output");
        QCOMPARE(canvas_lines.size(), output_lines.size());
        auto written = output_lines.begin();
        for (const auto& [bottom, shown] : canvas_lines) {
            const double written_width = written->second.second - written->second.first;
            QVERIFY2(std::abs(shown.width() - written_width) < 0.5,
                     qPrintable(QStringLiteral("a line %1 pt wide on the canvas, %2 in the output").arg(shown.width()).arg(written_width)));
            ++written;
        }
    }

    // The dialog edits every kind: a text's box (re-anchored at the field's
    // corner) and a check's mark and words come from it; a binding to a form
    // field, which it does not show, stays.
    void editing_keeps_the_corner_and_what_the_dialog_does_not_show() {
        testing::TempHome home;
        testing::ScopedDialogs fake;
        testing::ScriptedFieldDialogs dialogs;
        const QString sample = testing::write_a4_sample(home.file("form.pdf"), 1);
        const std::unique_ptr<EditorTab> tab = testing::shown_editor(900, 700);
        tab->handle_drop({sample});
        tab->replace_fields(Json::array({Json{{"type", "fixed"}, {"value", "A"}, {"fontsize", 9}, {"page", 0}, {"x", 100}, {"y", 300},
                                              {"box", {100, 300, 120, 40}}, {"cells", 7}, {"form_field", "氏名"}},
                                         Json{{"type", "check_mark"}, {"label", "同意"}, {"page", 0}, {"x", 100}, {"y", 400},
                                              {"box", {100, 400, 14, 14}}, {"on_words", {"同意する"}}}}));
        dialogs.ok(Json{{"type", "fixed"}, {"value", "B"}, {"fontsize", 10}, {"font", "japan"}, {"box", {0, 0, 150, 30}}, {"cells", 5}});
        dialogs.ok(Json{{"type", "check_mark"}, {"label", "同意"}, {"mark", "×"}, {"box", {0, 0, 14, 14}}});
        for (int row : {0, 1}) {
            tab->panel->flist->clearSelection();
            tab->panel->flist->item(row)->setSelected(true);
            tab->panel->btn_edit->click();
        }
        QCOMPARE(dialogs.opened.size(), 2);
        const Json text = records_of(tab->model().fields).at(0);
        QCOMPARE(text.value("value", std::string()), std::string("B"));
        QVERIFY(text.at("box") == Json({100, 300, 150, 30}));
        QCOMPARE(text.value("cells", 0), 5);
        QCOMPARE(text.value("form_field", std::string()), std::string("氏名"));
        const Json check = records_of(tab->model().fields).at(1);
        QCOMPARE(check.value("mark", std::string()), std::string("×"));
        QVERIFY(check.at("box") == Json({100, 400, 14, 14}));
        QVERIFY(!check.contains("on_words"));  // the dialog shows them: its record says
    }

    // A new choice waits for an area dragged over each option's word, in
    // turn, the status line naming the one asked for; then it is one field
    // (one undo step) whose corner is that of its options.
    void a_choice_is_placed_by_dragging_over_each_word() {
        testing::TempHome home;
        testing::ScopedDialogs fake;
        testing::ScriptedFieldDialogs dialogs;
        testing::HeadlessEditor editor(Json::array());
        dialogs.ok(Json{{"type", "choice_mark"}, {"label", "性別"}, {"options", {{{"text", "男"}}, {{"text", "女"}}}}, {"color", "#000000"}});
        editor.commands.add_field_at({50, 50});
        QCOMPARE(fake->calls().last().title, QStringLiteral("選択肢の範囲"));
        QCOMPARE(editor.pointer().option_asked(), QStringLiteral("男"));
        editor.drag({100, 200}, {120, 215});
        QCOMPARE(editor.pointer().state(), InteractionState::PickWaiting);
        QCOMPARE(editor.pointer().option_asked(), QStringLiteral("女"));
        QCOMPARE(editor.pointer().options_placed(), std::vector<QRectF>{QRectF(100, 200, 20, 15)});  // shown while waiting
        QVERIFY(editor.fields().empty());
        editor.drag({170, 198}, {150, 216});  // dragged either way
        QCOMPARE(editor.pointer().state(), InteractionState::Idle);
        QVERIFY(editor.pointer().options_placed().empty());
        QCOMPARE(editor.fields().size(), size_t(1));
        const Json choice = editor.fields().at(0);
        QVERIFY(choice.at("options") == Json::parse(R"([{"text": "男", "box": [100, 200, 20, 15]}, {"text": "女", "box": [150, 198, 20, 18]}])"));
        QCOMPARE(Field(choice).position(), std::optional<QPointF>(QPointF(100, 198)));
        editor.session.undo();
        QVERIFY(editor.fields().empty());
    }

    // Each handle sizes its own box from the box's kept corner, no smaller
    // than 4 points: a boxed text's, a check's, and each option's ellipse.
    void handles_size_boxes_and_ellipses() {
        testing::TempHome home;
        testing::ScopedDialogs fake;
        const Json fields = Json::parse(R"([
            {"type": "fixed", "value": "A", "fontsize": 10, "page": 0, "x": 100, "y": 300, "box": [100, 300, 120, 40]},
            {"type": "check_mark", "label": "同意", "page": 0, "x": 300, "y": 300, "box": [300, 300, 12, 12]},
            {"type": "choice_mark", "label": "性別", "page": 0, "x": 100, "y": 500,
             "options": [{"text": "男", "box": [100, 500, 20, 15]}, {"text": "女", "box": [150, 500, 20, 15]}]}])");
        const struct {
            const char* name;
            QPointF from;
            QPointF to;
            const char* key;  // the member of the record changed
            Json expected;
        } cases[] = {
            {"a boxed text's corner", {220, 340}, {250, 380}, "/0/box", {100, 300, 150, 80}},
            {"a check's corner", {312, 312}, {330, 320}, "/1/box", {300, 300, 30, 20}},
            {"no smaller than 4 points", {312, 312}, {200, 200}, "/1/box", {300, 300, 4, 4}},
            {"the second option's ellipse", {170, 515}, {180, 530}, "/2/options/1/box", {150, 500, 30, 30}},
        };
        for (const auto& c : cases) {
            testing::HeadlessEditor editor(fields);
            editor.drag(c.from, c.to);
            const Json::json_pointer key(c.key);
            QVERIFY2(editor.fields().at(key) == c.expected, qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": ") +
                                                                         QString::fromStdString(editor.fields().at(key).dump())));
            QVERIFY2(editor.fields().at("/2/options/0/box"_json_pointer) == Json({100, 500, 20, 15}), c.name);
        }
    }

    // A moved, duplicated or aligned field takes its box and its options
    // along; undo takes them back.
    void moving_and_copying_carry_the_boxes_along() {
        testing::TempHome home;
        testing::ScopedDialogs fake;
        testing::HeadlessEditor editor(Json::parse(R"([
            {"type": "choice_mark", "value": "女", "page": 0, "x": 100, "y": 500,
             "options": [{"text": "男", "box": [100, 500, 20, 15]}, {"text": "女", "box": [150, 500, 20, 15]}]},
            {"type": "fixed", "value": "A", "fontsize": 10, "page": 0, "x": 300, "y": 300, "box": [300, 300, 60, 20]}])"));
        editor.drag({160, 505}, {170, 525});
        QVERIFY(editor.fields().at("/0/options"_json_pointer) ==
                Json::parse(R"([{"text": "男", "box": [110, 520, 20, 15]}, {"text": "女", "box": [160, 520, 20, 15]}])"));
        editor.drag({330, 310}, {320, 330});
        QVERIFY(editor.fields().at("/1/box"_json_pointer) == Json({290, 320, 60, 20}));
        editor.session.select(testing::ids_at(editor.session.model(), {0, 1}));
        editor.commands.duplicate_selected();
        QCOMPARE(editor.fields().size(), size_t(4));
        QVERIFY(editor.fields().at("/2/options/0/box"_json_pointer) == Json({120, 530, 20, 15}));
        QVERIFY(editor.fields().at("/3/box"_json_pointer) == Json({300, 330, 60, 20}));
        editor.session.undo();
        editor.session.undo();
        editor.session.undo();
        QVERIFY(editor.fields().at("/0/options/1/box"_json_pointer) == Json({150, 500, 20, 15}));
        QVERIFY(editor.fields().at("/1/box"_json_pointer) == Json({300, 300, 60, 20}));

        // Aligned by their left edges: the choice's options (its corner at
        // 100) stay put, the boxed text comes to 100 with its box.
        editor.session.select(testing::ids_at(editor.session.model(), {0, 1}));
        editor.commands.align(AlignMode::Left);
        QVERIFY(editor.fields().at("/0/options/0/box"_json_pointer) == Json({100, 500, 20, 15}));
        QVERIFY(editor.fields().at("/1/box"_json_pointer) == Json({100, 300, 60, 20}));
        QCOMPARE(Field(editor.fields().at(1)).position(), std::optional<QPointF>(QPointF(100, 300)));
        editor.commands.align(AlignMode::Bottom);  // the choice's bottom (515) is the lower
        QVERIFY(editor.fields().at("/1/box"_json_pointer) == Json({100, 495, 60, 20}));
        QVERIFY(editor.fields().at("/0/options/1/box"_json_pointer) == Json({150, 500, 20, 15}));
    }
};

KAKIRO_GUI_TEST(EditorShapedTest);

}  // namespace kakiro

#include "editor_shaped_test.moc"
