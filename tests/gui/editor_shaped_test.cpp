// A text field with a box on the editor's canvas: laid out by the fill's
// own function, so its lines start and end where the output's do.

#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <map>

#include "editor/editor_tab.h"
#include "editor/field_panel.h"
#include "editor_fixtures.h"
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

    // The dialog edits a text's content: its box and its binding to a form
    // field stay. A mark the dialog does not have is not opened in it.
    void editing_keeps_what_the_dialog_does_not_show() {
        testing::TempHome home;
        testing::ScopedDialogs fake;
        testing::ScriptedFieldDialogs dialogs;
        const QString sample = testing::write_a4_sample(home.file("form.pdf"), 1);
        const std::unique_ptr<EditorTab> tab = testing::shown_editor(900, 700);
        tab->handle_drop({sample});
        const Json check{{"type", "check_mark"}, {"label", "同意"}, {"page", 0}, {"x", 100}, {"y", 400}, {"box", {100, 400, 14, 14}}};
        tab->replace_fields(Json::array({Json{{"type", "fixed"}, {"value", "A"}, {"fontsize", 9}, {"page", 0}, {"x", 100}, {"y", 300},
                                              {"box", {100, 300, 120, 40}}, {"cells", 7}, {"form_field", "氏名"}},
                                         check}));
        dialogs.ok(Json{{"type", "fixed"}, {"value", "B"}, {"fontsize", 10}, {"font", "japan"}});
        tab->panel->flist->item(0)->setSelected(true);
        tab->panel->btn_edit->click();
        const Json& edited = tab->model().fields.at(0);
        QCOMPARE(edited.value("value", std::string()), std::string("B"));
        QVERIFY(edited.at("box") == Json({100, 300, 120, 40}));
        QCOMPARE(edited.value("cells", 0), 7);
        QCOMPARE(edited.value("form_field", std::string()), std::string("氏名"));

        tab->panel->flist->clearSelection();
        tab->panel->flist->item(1)->setSelected(true);
        const qsizetype opened = dialogs.opened.size();
        tab->panel->btn_edit->click();
        QCOMPARE(dialogs.opened.size(), opened);  // the dialog did not open
        QCOMPARE(fake->calls().last().title, QStringLiteral("記入欄の編集"));
        QVERIFY(tab->model().fields.at(1) == check);
    }
};

KAKIRO_GUI_TEST(EditorShapedTest);

}  // namespace kakiro

#include "editor_shaped_test.moc"
