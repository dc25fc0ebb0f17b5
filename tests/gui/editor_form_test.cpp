// A fillable sample in the editor: its fields drawn as outlines with their
// names, a text placed inside one offered to be written into it, and the
// template's 平坦化.

#include <QCheckBox>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>

#include "editor/editor_tab.h"
#include "editor/editor_toolbar.h"
#include "editor/field_panel.h"
#include "editor_fixtures.h"
#include "engine/records/template_file.h"
#include "form_fixture.h"
#include "scripted_dialogs.h"
#include "scripted_field_dialogs.h"
#include "temp_home.h"
#include "test_files.h"
#include "test_registry.h"

namespace kakiro {

// Drives a shown editor tab over a small fillable PDF and checks the names and outlines drawn for
// its form fields, the offer to write a placed text into the field under it, and a flattening
// choice that survives saving and loading. Mouse events go straight to the canvas viewport, and
// dialog answers are queued before the step that opens the dialog. Results are read from the
// scene, the tab's model or the saved template. Every test gets its own home, scripted dialogs and
// tab.
class EditorFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorTab> tab_;
    std::unique_ptr<testing::TempHome> home_;
    std::unique_ptr<testing::ScopedDialogs> fake_;

    void click(QPointF canvas_point) {
        QWidget* viewport = tab_->canvas->viewport();
        const QPointF at(tab_->canvas->mapFromScene(canvas_point));
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The held buttons are the state after the event, so the press reports the left button
            // down and the release reports none.
            QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &event);
        }
    }

    // The name items drawn over the page, and the outline of the field named `name`.
    QStringList names_drawn() const {
        QStringList names;
        // The scene mixes item types, so the cast picks out the names. Their order follows
        // stacking, so callers should test with contains().
        for (QGraphicsItem* item : tab_->canvas->scene()->items())
            if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item)) names << text->text();
        return names;
    }
    QRectF outline_of(const QString& name) const {
        for (QGraphicsItem* item : tab_->canvas->scene()->items()) {
            auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item);
            if (!text || text->text() != name) continue;
            // The probe point lies 2 right of and 3 below the name's bottom left corner, so this
            // counts on the name standing just above its outline's left end. The dashed pen tells
            // the outline from other rectangles there.
            for (QGraphicsItem* other : tab_->canvas->scene()->items(text->sceneBoundingRect().bottomLeft() + QPointF(2, 3)))
                if (auto* rect = dynamic_cast<QGraphicsRectItem*>(other); rect && rect->pen().style() == Qt::DashLine)
                    return rect->rect();
        }
        // An empty rectangle means that no such name, or no dashed outline below it, was found.
        return {};
    }

private slots:
    void init() {
        home_ = std::make_unique<testing::TempHome>();
        fake_ = std::make_unique<testing::ScopedDialogs>();
        const QString sample = home_->file("form.pdf");
        // The leading number is the zero-based page, so "later" is on the second one. FEFF marks
        // the first name as UTF-16BE, which takes the tests beyond ASCII names. A /Btn without
        // flags is a check box.
        testing::write_bytes(sample, testing::fillable_pdf({
            {0, "/FT /Tx /T <FEFF6C0F540D> /Rect [100 700 300 720] /DA (/Helv 12 Tf 0 g)", {}},  // 氏名
            {0, "/FT /Btn /T (agree) /Rect [100 600 115 615]", {}},
            {1, "/FT /Tx /T (later) /Rect [100 700 300 720]", {}},
        }, 2));
        tab_ = testing::shown_editor(900, 700);
        tab_->handle_drop({sample});
    }
    void cleanup() {
        // The tab goes first, while the dialogs and the home still exist. Left to the members' own
        // destruction, it would go last.
        tab_.reset();
        fake_.reset();
        home_.reset();
    }

    void the_forms_fields_of_the_shown_page_are_outlined_with_their_names() {
        const QStringList names = names_drawn();
        QVERIFY2(names.contains(QStringLiteral("氏名")) && names.contains(QStringLiteral("agree")), qPrintable(names.join(',')));
        QVERIFY(!names.contains(QStringLiteral("later")));  // on page 2
        QVERIFY(tab_->toolbar->flatten_box->isVisibleTo(tab_.get()));
    }

    void a_text_placed_inside_a_field_is_offered_to_it() {
        testing::ScriptedFieldDialogs dialogs;
        const QRectF box = outline_of(QStringLiteral("氏名"));
        QVERIFY(!box.isEmpty());
        // The field dialog's reply and the yes to the offer must both be waiting before the click,
        // which runs through both dialogs.
        dialogs.ok(Json{{"type", "fixed"}, {"fontsize", 9}, {"font", "japan"}, {"value", "山田"}});
        (**fake_).answer(true);
        click(box.center());
        QCOMPARE(records_of(tab_->model().fields).size(), size_t(1));
        QCOMPARE(records_of(tab_->model().fields)[0].value("form_field", std::string()), std::string("氏名"));
        QCOMPARE((**fake_).calls().last().title, QStringLiteral("入力欄「氏名」に記入"));
        QVERIFY(tab_->panel->flist->item(0)->text().endsWith(QStringLiteral("→ 入力欄「氏名」")));

        // Declined, the text stays on the page; a check box takes no text,
        // and outside any field nothing is asked.
        const qsizetype asked = (**fake_).calls().size();
        dialogs.ok(Json{{"type", "fixed"}, {"fontsize", 9}, {"font", "japan"}, {"value", "B"}});
        (**fake_).answer(false);
        // Aims at the field's left end, away from the text just placed at its centre.
        click(QPointF(box.left() + 5, box.center().y()));
        QVERIFY(!records_of(tab_->model().fields)[1].contains("form_field"));
        QCOMPARE((**fake_).calls().size(), asked + 1);
        dialogs.ok(Json{{"type", "fixed"}, {"fontsize", 9}, {"font", "japan"}, {"value", "C"}});
        click(outline_of(QStringLiteral("agree")).center());
        dialogs.ok(Json{{"type", "fixed"}, {"fontsize", 9}, {"font", "japan"}, {"value", "D"}});
        click(box.bottomRight() + QPointF(60, 60));
        // Declining, the check box and the bare paper each still leave a text on the page: A text
        // was placed by all four clicks, but only two of them asked.
        QCOMPARE(records_of(tab_->model().fields).size(), size_t(4));
        QCOMPARE((**fake_).calls().size(), asked + 1);
    }

    // 平坦化 is the template's: saved with it and read back with it.
    void flattening_is_saved_with_the_template() {
        tab_->replace_fields(Json::parse(R"([{"type": "fixed", "value": "A", "page": 0, "x": 1, "y": 2}])"));
        tab_->toolbar->flatten_box->setChecked(true);
        const QString path = home_->file("t.kktpl.json");
        (**fake_).answer(path);
        tab_->panel->btn_save->click();
        QVERIFY(flattens(read_template(path)));
        // Cleared so that loading has something to restore. This also counts as an unsaved change,
        // so loading asks about that before it asks for the path, and the answers are queued in
        // that order.
        tab_->toolbar->flatten_box->setChecked(false);
        (**fake_).answer(QStringLiteral("discard"));  // the unsaved change of the box
        (**fake_).answer(path);
        tab_->panel->btn_load->click();
        QVERIFY(tab_->toolbar->flatten_box->isChecked());
    }
};

KAKIRO_GUI_TEST(EditorFormTest);

}  // namespace kakiro

#include "editor_form_test.moc"
