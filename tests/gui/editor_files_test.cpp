/*
 * Runs the editor tab's load, save and trial export against real files in a temporary home and
 * checks both the files and the dialogs shown on the way. A test queues its answers in the order
 * the dialogs will ask, presses the button, then reads the recorded calls, where last() is the
 * closing message. replace_fields() counts as an unsaved change, so a later load or close first
 * asks about it and needs an answer of its own. Samples come from write_form(), whose words and
 * page size give a template the form it belongs to.
 */
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGraphicsItemGroup>
#include <QGraphicsRectItem>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/app.h"
#include "editor/editor_tab.h"
#include "editor/editor_toolbar.h"
#include "editor/field_dialog_factory.h"
#include "editor/field_geometry.h"
#include "editor/field_panel.h"
#include "editor_fixtures.h"
#include "checking_tools.h"
#include "engine/fonts/embedded_face.h"
#include "engine/pdf/document.h"
#include "engine/records/template_file.h"
#include "scripted_dialogs.h"
#include "shell/qt_dialogs.h"
#include "temp_home.h"
#include "test_files.h"
#include "test_registry.h"

namespace kakiro {
namespace {

// The end of the save message when no sample is open and the template therefore has no signature.
const QString NOTE = QStringLiteral("\n※特徴語を取得できませんでした（自動判定には見本PDFを開いた状態で保存してください）");

// A form with words to recognise it by: "Estimate" large at the top.
// The width of the box the canvas draws around field `index`.
double drawn_box_width(const EditorTab& tab, int index) {
    // The canvas groups a field's items under its id, not its index, so the id is looked up first.
    // The first rectangle in the group is taken as the box.
    for (QGraphicsItem* child : tab.overlay().group_of(testing::id_at(tab.model(), index))->childItems()) {
        if (const auto* box = dynamic_cast<QGraphicsRectItem*>(child)) return box->rect().width();
    }
    // No real box has this width, so a comparison with a measured one fails if nothing was drawn.
    return -1;
}

// Gives the path back so that a call can stand inside handle_drop({...}). The page keeps the
// fixture's own size, 595 x 842 points upright, and a rotation of 90 shows it as 842 x 595.
QString write_form(const QString& path, int rotate) {
    testing::FixturePage page;
    page.rotate = rotate;
    page.texts = {{72, 780, 24, "Estimate"}, {72, 740, 10, "Customer"}};
    testing::write_pdf(path, {page});
    return path;
}

}  // namespace

// Template save and load, the trial export, and the question before
// unsaved fields are lost.
class EditorFilesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TempHome> home_;
    std::unique_ptr<testing::ScopedDialogs> fake_;

    // Needs at least one recorded dialog. The reference points into the list of calls, so read it
    // before the next dialog is added.
    const testing::DialogCall& last() const { return (**fake_).calls().back(); }

    // Gives the path back, so a file can be made and queued as a dialog's answer in one
    // expression.
    QString file(const QString& name, const QByteArray& content) {
        const QString path = home_->file(name);
        testing::write_bytes(path, content);
        return path;
    }

private slots:
    void init() {
        home_ = std::make_unique<testing::TempHome>();
        fake_ = std::make_unique<testing::ScopedDialogs>();
    }
    void cleanup() {
        // The tabs are locals of the tests and are gone by now, so nothing still uses the fakes or
        // the home.
        fake_.reset();
        home_.reset();
    }

    void saving_without_a_sample_writes_no_signature_and_says_so() {
        EditorTab tab(nullptr);
        // With no fields the save is refused before any file dialog, which is why no answer is
        // queued yet.
        tab.panel->btn_save->click();
        QCOMPARE(last().text, QStringLiteral("記入欄がありません。"));
        tab.replace_fields(Json::parse(R"([{"type": "fixed", "value": "A", "page": 0, "x": 1, "y": 2}])"));
        tab.toolbar->name_entry->setText(QStringLiteral("見積書"));
        const QString path = home_->file("見積書.kktpl.json");
        (**fake_).answer(path);
        tab.panel->btn_save->click();
        // The save dialog is the last call but one, as the message about the result follows it.
        // Its `extra` holds the suggested name, `text` the filter, and `detail` the start folder
        // and the suffix parted by "|". Without a sample the folder is empty.
        const testing::DialogCall& asked = (**fake_).calls().at((**fake_).calls().size() - 2);
        QCOMPARE(asked.title, QStringLiteral("テンプレートを保存"));
        QCOMPARE(asked.extra, QStringLiteral("見積書.kktpl.json"));
        QCOMPARE(asked.text, QStringLiteral("Kakiro テンプレート (*.kktpl.json)"));
        QCOMPARE(asked.detail, QStringLiteral("|kktpl.json"));
        QCOMPARE(last().title, QStringLiteral("Kakiro"));
        QCOMPARE(last().text, QStringLiteral("保存しました:\n") + path + NOTE);
        const Json saved = read_template(path);
        // Compared as text, so the order of the members counts too. An unknown form is written as
        // an empty signature and two nulls; the members are not left out.
        QCOMPARE(QString::fromStdString(saved.dump()),
                 QStringLiteral(R"({"name":"見積書","version":1,"fields":[{"type":"fixed","value":"A","page":0,"x":1,"y":2}],)"
                                R"("signature":[],"page_size":null,"page_count":null})"));
    }

    // A name just under the file system's limit: the file exists, but the
    // temporary file beside it cannot be made, even by root.
    void a_failed_save_keeps_the_earlier_file_and_says_so() {
        EditorTab tab(nullptr);
        tab.replace_fields(Json::parse(R"([{"value": "A", "x": 1, "y": 2}])"));
        const QByteArray earlier = R"({"name": "earlier"})";
        const QString path = file(QStringLiteral("t.kktpl.json"), earlier);
        (**fake_).answer(path);
        {
            // The limit holds for this block, so only the save meets it. The earlier file, 19
            // bytes long, had to be written before it, and reading the file back comes after.
            const testing::FileSizeLimit limit(16);  // below the template's size
            tab.panel->btn_save->click();
        }
        QCOMPARE(last().kind, QStringLiteral("error"));
        QCOMPARE(last().title, QStringLiteral("エラー"));
        QVERIFY(last().text.startsWith(QStringLiteral("テンプレートを保存できませんでした。\n")));
        // The failed attempt must not have cut or emptied the old file: its bytes are compared,
        // not just its existence.
        QCOMPARE(testing::read_bytes(path), earlier);
    }

    void loading_takes_name_and_fields_and_clears_the_history() {
        const auto tab = testing::shown_editor(900, 700);
        tab->handle_drop({write_form(home_->file("form.pdf"), 0)});
        tab->replace_fields(Json::parse(R"([{"value": "old", "x": 1, "y": 2}])"));
        // The arrow buttons move the selected fields, so one must be selected for the move to make
        // an undo step.
        tab->panel->flist->item(0)->setSelected(true);
        tab->panel->move_buttons.value("mv_down")->click();
        QVERIFY(tab->panel->btn_undo->isEnabled());
        (**fake_).answer(QStringLiteral("discard"));  // the unsaved move
        (**fake_).answer(file("t.kktpl.json", R"({"fields": [{"value": "new", "x": 5, "y": 6},
            {"value": "gone", "x": -72.7, "y": 6}], "zeta": 1})"));
        tab->panel->btn_load->click();
        // The loaded template has no "name", so the entry falls back to this default and does not
        // keep what stood there.
        QCOMPARE(tab->toolbar->name_entry->text(), QStringLiteral("テンプレート"));
        // A field off the page is listed, marked, so it can be found.
        QCOMPARE(testing::list_rows(*tab), (QStringList{"[固定文字] 9pt  new", "[固定文字] 9pt  gone  ※ページ外"}));
        // Both directions are emptied: an undo now would bring back fields of the template that
        // was replaced.
        QVERIFY(!tab->panel->btn_undo->isEnabled());
        QVERIFY(!tab->panel->btn_redo->isEnabled());
        QVERIFY(tab->confirm_discard());  // as loaded: nothing to lose, nothing asked
    }

    // A template a newer version wrote: its fields' members of their own
    // (inside a known kind and inside a choice's option) come back from a
    // load, a move and a save key for key, only the moved place changed.
    void a_newer_versions_members_survive_load_edit_and_save() {
        const auto tab = testing::shown_editor(900, 700);
        tab->handle_drop({write_form(home_->file("form.pdf"), 0)});
        const Json fields = Json::parse(R"([
            {"type": "date_seal", "ring": {"width": 1.25}, "top": "受付", "page": 0, "x": 100, "y": 100},
            {"type": "choice_mark", "label": "性別", "page": 0, "x": 200, "y": 300, "later": [1, 2],
             "options": [{"text": "男", "box": [200, 300, 20, 15], "weight": 2}, {"text": "女", "box": [250, 300, 20, 15]}]}])");
        const QString path = file("newer.kktpl.json", QByteArray::fromStdString(Json{{"name", "新"}, {"fields", fields}}.dump()));
        (**fake_).answer(path);
        // Nothing is unsaved yet, so the load asks for the file at once and a single answer is
        // enough.
        tab->panel->btn_load->click();
        QCOMPARE(tab->model().fields.size(), size_t(2));
        tab->panel->flist->item(1)->setSelected(true);
        // One press moves the field down by one point, and its option boxes go with it: y = 300
        // becomes 301 in each.
        tab->panel->move_buttons.value("mv_down")->click();
        // No answer is queued, since a loaded template is saved back to the file it came from.
        tab->panel->btn_save->click();
        // Starts as a copy of the input, so each member not named below must come back as it was,
        // among them "ring", "later" and "weight". The first field was not moved and keeps its
        // whole numbers.
        Json expected = fields;
        expected[1]["x"] = 200.0;  // rewritten, as every move writes its place
        expected[1]["y"] = 301.0;
        expected[1]["options"][0]["box"] = Json::array({200.0, 301.0, 20.0, 15.0});
        expected[1]["options"][1]["box"] = Json::array({250.0, 301.0, 20.0, 15.0});
        // Comparing the text is stricter than comparing the values: 200 and 200.0 are equal as
        // numbers but are written differently, and the order of the keys shows as well.
        QCOMPARE(QString::fromStdString(read_template(path).at("fields").dump()), QString::fromStdString(expected.dump()));
    }

    void files_that_are_no_template_change_nothing_data() {
        QTest::addColumn<QByteArray>("content");
        // Only the second row fails to parse. The others are valid JSON of the wrong shape, down
        // to a single bad entry inside "fields".
        QTest::newRow("an array") << QByteArray("[1, 2]");
        QTest::newRow("broken JSON") << QByteArray(R"({"name": )");
        QTest::newRow("fields a number") << QByteArray(R"({"name": "x", "fields": 3})");
        QTest::newRow("a field that is no record") << QByteArray(R"({"name": "x", "fields": [1]})");
    }
    void files_that_are_no_template_change_nothing() {
        QFETCH(QByteArray, content);
        EditorTab tab(nullptr);
        const Json fields = Json::parse(R"([{"value": "keep", "x": 1, "y": 2}])");
        tab.replace_fields(fields);
        tab.toolbar->name_entry->setText(QStringLiteral("名前"));
        (**fake_).answer(QStringLiteral("discard"));
        (**fake_).answer(file("bad.kktpl.json", content));
        // Two answers are used, one for the unsaved field and one for the file. The content has to
        // be checked in full before anything is replaced, or a bad entry in "fields" would already
        // have cost the name or the old fields.
        tab.panel->btn_load->click();
        QCOMPARE(last().kind, QStringLiteral("error"));
        QVERIFY(last().text.startsWith(QStringLiteral("テンプレートを読み込めません。\n")));
        QVERIFY(records_of(tab.model().fields) == fields);
        QCOMPARE(tab.toolbar->name_entry->text(), QStringLiteral("名前"));
    }

    // "フォントを埋め込む": kept in the template only when on, read back on
    // load; the canvas measures texts in the font that will be written, and
    // the trial export embeds it.
    void the_embedded_font_choice_is_saved_measured_and_exported() {
        const auto tab = testing::shown_editor(900, 700);
        tab->handle_drop({write_form(home_->file("form.pdf"), 0)});
        // "i" and "l" are among the narrowest letters of Helvetica, so a text made of them shows
        // clearly which font was measured.
        tab->replace_fields(Json::parse(R"([{"type": "fixed", "value": "iiiii lllll", "x": 72, "y": 100, "fontsize": 20}])"));
        const Json field = records_of(tab->model().fields).at(0);
        // Measured without a face, as the canvas does while the box is unchecked. The last line of
        // the test expects exactly this width again.
        const double plain = field_box(Field(field), QStringLiteral("iiiii lllll"), tab->view()).width();
        tab->toolbar->embed_box->setChecked(true);
        const double embedded = field_box(Field(field), QStringLiteral("iiiii lllll"), tab->view(), EmbeddedFace::find()).width();
        QVERIFY(std::abs(embedded - plain) > 5);  // BIZ UDGothic's figures are not Helvetica's
        // Ticking the box must redraw the fields at once: the drawn width is read with no other
        // event in between.
        QCOMPARE(drawn_box_width(*tab, 0), embedded);

        const QString path = home_->file("t.kktpl.json");
        (**fake_).answer(path);
        tab->panel->btn_save->click();
        QVERIFY(embeds_fonts(read_template(path)));
        const QString out = home_->file("trial.pdf");
        (**fake_).answer(out);
        tab->panel->btn_export->click();
        int code = 0;
        // An outside tool reads the exported file, so the check does not rest on the project's own
        // PDF reader. An embedded TrueType face is listed with this type.
        QVERIFY(testing::run_tool("pdffonts", {out}, &code).contains("CID TrueType"));

        tab->toolbar->embed_box->setChecked(false);
        tab->panel->btn_save->click();  // to the same file, without a question
        // Off is stored by leaving the member out, not by writing false.
        QVERIFY(!read_template(path).contains("embed_fonts"));
        tab->toolbar->embed_box->setChecked(true);  // a change of its own: asked about before it is lost
        (**fake_).answer(QStringLiteral("discard"));
        (**fake_).answer(path);
        // The first answer lets the unsaved tick go, the second names the file. That file has no
        // "embed_fonts", and its absence must switch the box off and bring the Helvetica width
        // back.
        tab->panel->btn_load->click();
        QVERIFY(!tab->toolbar->embed_box->isChecked());
        QCOMPARE(drawn_box_width(*tab, 0), plain);
    }

    // After the first save, or a load, Ctrl+S saves to that file; 名前を付けて
    // 保存 asks every time, starting where the sample is.
    void ctrl_s_saves_to_the_templates_own_file() {
        const auto tab = testing::shown_editor(900, 700);
        // The sample lies in a folder of its own, so the start folder checked below can be told
        // from the home where the templates are saved.
        QDir().mkpath(home_->file("forms"));
        tab->handle_drop({write_form(home_->file("forms/form.pdf"), 0)});
        tab->replace_fields(Json::parse(R"([{"type": "fixed", "value": "A", "x": 72, "y": 100}])"));
        // Counts the save dialogs so far. The tests below look for a change in it: Ctrl+S must not
        // raise it once a file is known.
        const auto save_dialogs = [&] {
            int count = 0;
            for (const testing::DialogCall& call : (**fake_).calls()) count += call.kind == QLatin1String("save_file");
            return count;
        };
        const QString first = home_->file("first.kktpl.json");
        (**fake_).answer(first);
        QTest::keyClick(tab->canvas->viewport(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(save_dialogs(), 1);
        // The part of `detail` before "|" is the folder the dialog starts in; the call after it is
        // the message that the template was saved.
        QCOMPARE((**fake_).calls().at((**fake_).calls().size() - 2).detail.section('|', 0, 0), home_->file("forms"));
        tab->replace_fields(Json::parse(R"([{"type": "fixed", "value": "B", "x": 72, "y": 100}])"));
        QTest::keyClick(tab->canvas->viewport(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(save_dialogs(), 1);
        QVERIFY(read_template(first).at("fields").at(0).at("value") == "B");
        const QString second = home_->file("second.kktpl.json");
        (**fake_).answer(second);
        // Asks although a file is known. From here on the second file is the tab's own, until the
        // load below changes it again.
        QTest::keyClick(tab->canvas->viewport(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(save_dialogs(), 2);
        QVERIFY(QFile::exists(second));
        // A loaded template is saved back to its own file.
        (**fake_).answer(first);
        // The save just before left nothing unsaved, so the load needs the file's answer alone.
        tab->panel->btn_load->click();
        tab->replace_fields(Json::parse(R"([{"type": "fixed", "value": "C", "x": 72, "y": 100}])"));
        tab->panel->btn_save->click();
        // Still two dialogs: the save went to the loaded file and not to the one saved last.
        QCOMPARE(save_dialogs(), 2);
        QVERIFY(read_template(first).at("fields").at(0).at("value") == "C");
    }

    void export_asks_each_label_once_and_reports_data() {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QString>("outcome");  // the last box's title
        QTest::addColumn<int>("written");
        QTest::addColumn<QString>("warning");
        // Three fields but two questions, as equal labels share one answer; a field without a
        // label is asked for as 「入力」. The count reported is of places written, so it is 3.
        QTest::newRow("two labels")
            << R"([{"type": "prompt", "label": "担当者", "x": 72, "y": 100}, {"type": "prompt", "x": 72, "y": 120},
                   {"type": "prompt", "label": "担当者", "x": 72, "y": 140}])"
            << QStringList{"山田", "件名"} << QStringList{"「担当者」を入力:", "「入力」を入力:"} << "結果" << 3 << "";
        // Both texts name the page counted from 1, the kind of field and its value, so that the
        // field can be found.
        const QString off_page = "記入欄がページの外にあるため書き込めません（1 ページ目、固定文字「外」）";
        const QString runs_off = "記入欄の文字がページからはみ出しています（1 ページ目、固定文字「はみ出す長い文字」）";
        // The field at x = -72.7 lies left of the page. It does not stop the export: the other one
        // is written, and this one is listed under the result.
        QTest::newRow("a field off the page")
            << R"([{"type": "prompt", "label": "担当者", "x": 72, "y": 100}, {"value": "外", "x": -72.7, "y": 100}])"
            << QStringList{"山田"} << QStringList{"「担当者」を入力:"} << "結果" << 1
            << "\n\n書き込めなかった記入欄:\n" + off_page;
        // Written with a warning is not "書き込めなかった".
        QTest::newRow("a text running off the page, and one not written")
            << R"([{"value": "はみ出す長い文字", "x": 560, "y": 100}, {"value": "外", "x": -72.7, "y": 100}])"
            << QStringList{} << QStringList{} << "結果" << 1
            << "\n\n書き込めなかった記入欄:\n" + off_page + "\n\n注意（書き込みは済んでいます）:\n" + runs_off;
        // An empty answer writes nothing, so the export ends with a count of 0 and no file.
        QTest::newRow("all empty") << R"([{"type": "prompt", "label": "担当者", "x": 72, "y": 100}])" << QStringList{""}
                                   << QStringList{"「担当者」を入力:"} << "結果" << 0 << "";
    }
    void export_asks_each_label_once_and_reports() {
        QFETCH(QString, fields);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, asked);
        QFETCH(QString, outcome);
        const auto tab = testing::shown_editor(900, 700);
        const QString sample = write_form(home_->file("申請書.pdf"), 0);
        tab->handle_drop({sample});
        tab->replace_fields(Json::parse(fields.toStdString()));
        const QString out = home_->file("out.pdf");
        (**fake_).answer(out);
        // The save path is queued above, ahead of these, because the file dialog opens before the
        // first prompt.
        for (const QString& answer : answers) (**fake_).answer(answer);
        tab->panel->btn_export->click();
        const QList<testing::DialogCall>& calls = (**fake_).calls();
        // The suggested name is the sample's own with a suffix, and the dialog starts in the
        // sample's folder.
        QCOMPARE(calls.front().extra, QStringLiteral("申請書_記入済.pdf"));
        QCOMPARE(calls.front().detail, home_->path() + QStringLiteral("|pdf"));
        QStringList labels;
        // The prompts are picked out of the calls by kind, in the order they were shown. A
        // repeated label would appear here twice and fail the comparison.
        for (const testing::DialogCall& call : calls) {
            if (call.kind == QLatin1String("ask_text")) labels << call.text;
        }
        QCOMPARE(labels, asked);
        QFETCH(int, written);
        QFETCH(QString, warning);
        QCOMPARE(last().title, outcome);
        // The plain box is for a full success. A field that was not written, a text running off
        // the page or an export with nothing to write turns it into a warning.
        QCOMPARE(last().kind, warning.isEmpty() && written > 0 ? QStringLiteral("info") : QStringLiteral("warning"));
        QCOMPARE(QFile::exists(out), written > 0);  // an export that writes nothing leaves no file
        const QString said = written > 0 ? QStringLiteral("%1 箇所を記入して書き出しました:\n%2").arg(written).arg(out)
                                         : QStringLiteral("記入箇所がありませんでした。");
        QCOMPARE(last().text, said + warning);
    }

    // The trial export fills and saves on a worker: the window takes its
    // events meanwhile, with the tab closed to commands until the end.
    void the_trial_export_leaves_the_window_live() {
        const auto tab = testing::shown_editor(900, 700);
        tab->handle_drop({write_form(home_->file("form.pdf"), 0)});
        tab->replace_fields(Json::parse(R"([{"value": "記入", "x": 72, "y": 100}])"));
        const QString out = home_->file("out.pdf");
        (**fake_).answer(out);
        // Empty until the timer fires, so "no event came" can be told from "the tab was disabled".
        std::optional<bool> enabled_meanwhile;
        // A zero timer waits for the event loop, and nothing runs the loop between here and the
        // check except the export. If the export blocked, the value would still be empty after the
        // click.
        QTimer::singleShot(0, tab.get(), [&] { enabled_meanwhile = tab->isEnabled(); });
        tab->panel->btn_export->click();
        QCOMPARE(enabled_meanwhile, std::optional<bool>(false));  // the event came during the export
        QVERIFY(tab->isEnabled());
        // Disabling a widget takes the keyboard focus away from it, so being enabled again is not
        // enough: the focus has to be given back for the shortcuts to work.
        QWidget* focused = QApplication::focusWidget();
        QVERIFY2(focused && (focused == tab.get() || tab->isAncestorOf(focused)), "the tab's keys work at once");
        QVERIFY(QFile::exists(out));
        QCOMPARE(last().title, QStringLiteral("結果"));
    }

    // キャンセル at any prompt cancels the export: nothing is written and
    // nothing reported.
    void cancel_at_a_prompt_of_the_export_writes_nothing() {
        const auto tab = testing::shown_editor(900, 700);
        tab->handle_drop({write_form(home_->file("form.pdf"), 0)});
        tab->replace_fields(Json::parse(R"([{"type": "prompt", "label": "担当者", "x": 72, "y": 100},
                                            {"type": "prompt", "label": "件名", "x": 72, "y": 120}])"));
        const QString out = home_->file("out.pdf");
        (**fake_).answer(out);
        (**fake_).answer(QStringLiteral("山田"));
        (**fake_).cancel_next();
        // The three answers are used in order: the path, the first label, then the cancel at the
        // second. By then a path and one value are already known, yet no file may appear.
        tab->panel->btn_export->click();
        QVERIFY(!QFile::exists(out));
        // The prompt is still the last call, so no result box followed the cancel.
        QCOMPARE(last().kind, QStringLiteral("ask_text"));
        QCOMPARE(last().text, QStringLiteral("「件名」を入力:"));
    }

    // A template saved on an upright A4 form, loaded over a turned one:
    // the fields come, with a note that names both forms.
    void a_template_of_another_form_loads_with_a_note_data() {
        QTest::addColumn<int>("rotate");
        QTest::addColumn<QString>("note");  // "" for none
        // The rows differ only in the sample's rotation. Turning the page swaps its sides to 842 x
        // 595, which is what the note compares; the words on it are the same.
        QTest::newRow("the same form") << 0 << "";
        QTest::newRow("turned") << 90
                                << "このテンプレートは別の様式用に作られています。\nテンプレート: 595×842 pt、1 ページ\n"
                                   "見本PDF: 842×595 pt、1 ページ\n記入欄が見本の上で正しい位置に来ない場合があります。";
    }
    void a_template_of_another_form_loads_with_a_note() {
        QFETCH(int, rotate);
        QFETCH(QString, note);
        const auto tab = testing::shown_editor(900, 700);
        tab->handle_drop({write_form(home_->file("form.pdf"), rotate)});
        (**fake_).answer(file("a4.kktpl.json", R"({"name": "A4", "version": 1, "signature": ["Estimate"],
            "page_size": [595, 842], "page_count": 1, "fields": [{"value": "A", "x": 100, "y": 100}]})"));
        tab->panel->btn_load->click();
        QCOMPARE(records_of(tab->model().fields).size(), size_t(1));
        // With the same form the file dialog is the last thing shown, since a load that went well
        // has no message of its own.
        if (note.isEmpty()) {
            QCOMPARE(last().kind, QStringLiteral("open_file"));
            return;
        }
        QCOMPARE(last().kind, QStringLiteral("warning"));
        QCOMPARE(last().title, QStringLiteral("確認"));
        QCOMPARE(last().text, note);
    }

    // Another sample opened under the fields: they stay, with the same note
    // when they were placed on another form; none without fields.
    void a_sample_of_another_form_keeps_the_fields_with_a_note() {
        const auto tab = testing::shown_editor(900, 700);
        const QString upright = write_form(home_->file("form.pdf"), 0);
        const QString turned = write_form(home_->file("turned.pdf"), 90);
        tab->handle_drop({turned});
        // The number of calls so far. The drops below are checked against it, so a note shown at
        // the wrong drop is noticed there.
        const int before = (**fake_).calls().size();
        tab->handle_drop({upright});  // no fields yet: nothing to say
        QCOMPARE((**fake_).calls().size(), before);
        tab->replace_fields(Json::parse(R"([{"value": "A", "x": 100, "y": 100}])"));
        // Another file with the same page size and words: the form is compared, not the path.
        tab->handle_drop({write_form(home_->file("same.pdf"), 0)});  // the same form
        QCOMPARE((**fake_).calls().size(), before);
        tab->handle_drop({turned});
        QCOMPARE(records_of(tab->model().fields).size(), size_t(1));
        // Exactly one more call: the note is shown once, and no question stands between the drop
        // and the new sample.
        QCOMPARE((**fake_).calls().size(), before + 1);
        QCOMPARE(last().kind, QStringLiteral("warning"));
        QCOMPARE(last().text, QStringLiteral("このテンプレートは別の様式用に作られています。\nテンプレート: 595×842 pt、1 ページ\n"
                                             "見本PDF: 842×595 pt、1 ページ\n記入欄が見本の上で正しい位置に来ない場合があります。"));
    }

    // A template keeps its own form until it is saved over another: loaded
    // over a turned sample, its own form opened later brings no note.
    void a_template_keeps_its_form_until_saved_over_another() {
        const auto tab = testing::shown_editor(900, 700);
        const QString upright = write_form(home_->file("form.pdf"), 0);
        const QString turned = write_form(home_->file("turned.pdf"), 90);
        tab->handle_drop({turned});
        (**fake_).answer(file("a4.kktpl.json", R"({"name": "A4", "version": 1, "signature": ["Estimate"],
            "page_size": [595, 842], "page_count": 1, "fields": [{"value": "A", "x": 100, "y": 100}]})"));
        tab->panel->btn_load->click();
        QCOMPARE(last().kind, QStringLiteral("warning"));  // loaded over another form
        // Counts every dialog, not just notes. Dropping a sample shows nothing else, so between
        // two drops the difference is the note.
        const auto notes = [&] { return (**fake_).calls().size(); };
        qsizetype before = notes();
        tab->handle_drop({upright});  // the template's own form
        QCOMPARE(notes(), before);
        tab->handle_drop({turned});
        // Opening the upright form and then the turned one did not change what the template
        // belongs to: the note still names 595 x 842 as its form.
        QCOMPARE(notes(), before + 1);
        QVERIFY(last().text.contains(QStringLiteral("テンプレート: 595×842 pt")));
        (**fake_).answer(home_->file("saved.kktpl.json"));
        // Saving takes the form from the sample now open. The two checks after it are the earlier
        // ones reversed: the turned form is silent, and the upright one brings a note with 842 x
        // 595 as the template's.
        tab->panel->btn_save->click();  // saved over the turned form: it is theirs now
        before = notes();
        tab->handle_drop({turned});
        QCOMPARE(notes(), before);
        tab->handle_drop({upright});
        QCOMPARE(notes(), before + 1);
        QVERIFY(last().text.contains(QStringLiteral("テンプレート: 842×595 pt")));
    }

    void export_refuses_the_sample_itself_before_asking() {
        const auto tab = testing::shown_editor(900, 700);
        const QString sample = write_form(home_->file("form.pdf"), 0);
        const QByteArray before = testing::read_bytes(sample);
        tab->handle_drop({sample});
        tab->replace_fields(Json::parse(R"([{"type": "prompt", "x": 72, "y": 100}])"));
        const QString link = home_->file("link.pdf");
        QVERIFY(QFile::link(sample, link));
        // The folder has to exist for "sub/../form.pdf" to lead anywhere.
        QDir().mkpath(home_->file("sub"));
        // One file under three names: its path, a link to it and a roundabout path. Comparing the
        // strings would catch the first alone, and writing through either of the others would
        // replace the sample.
        for (const QString& target : {sample, link, home_->file("sub/../form.pdf")}) {
            const int before_calls = (**fake_).calls().size();
            (**fake_).answer(target);
            tab->panel->btn_export->click();
            // The field is a prompt, so a third call would mean that the user was asked for a
            // value that could not be used.
            QCOMPARE((**fake_).calls().size(), before_calls + 2);  // the save dialog, then the refusal
            QCOMPARE(last().text, QStringLiteral("元のPDFと同じパスには書き出せません。"));
        }
        QCOMPARE(testing::read_bytes(sample), before);
    }

    // 保存 closes only once the template is written; a save that fails or
    // is cancelled keeps the window and the fields, as キャンセル does.
    void unsaved_fields_ask_before_close_and_load_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("save_to");  // "" cancels the save dialog
        QTest::addColumn<bool>("closes");
        QTest::newRow("保存") << "save" << "t.kktpl.json" << true;
        // The folder "missing" does not exist in the home, so the template cannot be written
        // there.
        QTest::newRow("保存, the save fails") << "save" << "missing/t.kktpl.json" << false;
        QTest::newRow("保存, its dialog cancelled") << "save" << "" << false;
        QTest::newRow("破棄") << "discard" << "" << true;
        QTest::newRow("キャンセル") << "cancel" << "" << false;
    }
    void unsaved_fields_ask_before_close_and_load() {
        QFETCH(QString, answer);
        QFETCH(QString, save_to);
        QFETCH(bool, closes);
        // The whole window is used here, since the question has to be raised by its close event
        // and must be able to hold the window open.
        App window({}, TabFactory::standard());
        window.show();
        const Json fields = Json::parse(R"([{"value": "A", "x": 1, "y": 2}])");
        window.editor->replace_fields(fields);
        // Queues what one round needs: the choice itself and, for "save" alone, what the save
        // dialog then returns. Both rounds below call it, once for the close and once for the
        // load.
        const auto answer_question = [&] {
            (**fake_).answer(answer);
            if (answer != QLatin1String("save")) return;
            if (save_to.isEmpty())
                (**fake_).cancel_next();
            else
                (**fake_).answer(home_->file(save_to));
        };
        // Queued before close(), because the question is asked and answered inside that call.
        answer_question();
        QCOMPARE(window.close(), closes);
        const testing::DialogCall& question = (**fake_).calls().front();
        QCOMPARE(question.kind, QStringLiteral("save_discard"));
        QCOMPARE(question.title, QStringLiteral("確認"));
        QCOMPARE(question.text, QStringLiteral("保存していない記入欄の変更があります。保存しますか？"));
        QCOMPARE(window.isVisible(), !closes);
        // Checked for each outcome: neither a save nor a refused close may touch the records.
        QVERIFY(records_of(window.editor->model().fields) == fields);
        if (closes) {
            if (answer == QLatin1String("save")) QVERIFY(QFile::exists(home_->file(save_to)));
            return;
        }
        // Loading another template is refused the same way: no file dialog.
        answer_question();
        window.editor->panel->btn_load->click();
        // If the load had gone on, its file dialog would be the last call. Here the last one is
        // the question, the cancelled save dialog or the error about the failed save.
        QVERIFY(last().kind != QStringLiteral("open_file"));
        QVERIFY(records_of(window.editor->model().fields) == fields);
        (**fake_).answer(QStringLiteral("discard"));
        // The refusals above leave nothing behind that would block a later close: one "discard" is
        // enough.
        QVERIFY(window.close());
    }

    // One key never loses the work: Enter saves, Esc keeps the window.
    void the_real_question_saves_on_enter_and_cancels_on_escape() {
        const struct {
            Qt::Key key;
            Dialogs::SaveAnswer answer;
        } keys[] = {{Qt::Key_Return, Dialogs::SaveAnswer::Save}, {Qt::Key_Escape, Dialogs::SaveAnswer::Cancel}};
        for (const auto& k : keys) {
            // A fresh box for each key, as the first key has already closed and answered the one
            // before. It is shown without exec(), so the test goes on and can send the key itself.
            const auto box = save_question_box(nullptr, QStringLiteral("確認"), QStringLiteral("保存しますか？"));
            box->show();
            QTest::keyClick(box.get(), k.key);
            QVERIFY(save_answer_of(*box) == k.answer);
        }
        const auto box = save_question_box(nullptr, QStringLiteral("確認"), QStringLiteral("保存しますか？"));
        QStringList labels;
        for (QAbstractButton* button : box->buttons()) labels << button->text();
        // The order of the buttons in a message box depends on the platform's style, so they are
        // sorted before comparing.
        labels.sort();
        QCOMPARE(labels, (QStringList{"キャンセル", "保存", "破棄"}));
    }

    // The product's loop: fields placed with the mouse, saved with the
    // sample's signature, then chosen by kakiro-fill --folder for a copy
    // of the form, written upright where they were clicked.
    void a_template_made_in_the_editor_drives_a_batch_run_data() {
        QTest::addColumn<int>("rotate");
        QTest::newRow("upright") << 0;
        QTest::newRow("/Rotate 90") << 90;
    }
    void a_template_made_in_the_editor_drives_a_batch_run() {
        QFETCH(int, rotate);
        const QString sample = write_form(home_->file("sample.pdf"), rotate);
        const auto tab = testing::shown_editor(900, 700);
        tab->handle_drop({sample});
        // Replaces the dialog for the whole process and keeps the one before, which is put back
        // right after the click so that later tests do not get this answer.
        const FieldDialogFactory previous = install_field_dialog_factory([](QWidget*, const Field*, std::optional<QPoint>) {
            // Two letters, because the direction of the written text can only be told from a
            // second glyph.
            return FieldDialogOutcome{DialogAction::Ok, Field(Json{{"type", "fixed"}, {"fontsize", 20}, {"font", "japan"}, {"value", "WI"}})};
        });
        const QPointF clicked(200, 300);
        const QPoint at = tab->canvas->mapFromScene(clicked);
        // A full click, press and release, at the same viewport pixel. The released event no
        // longer holds the button.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(at), tab->canvas->viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(tab->canvas->viewport(), &event);
        }
        install_field_dialog_factory(previous);
        QCOMPARE(records_of(tab->model().fields).size(), size_t(1));

        const QString folder = home_->file("templates");
        QDir().mkpath(folder);
        // A second template in the folder with other signature words. The batch run has to choose
        // by signature, and taking this one would write "X" instead of "WI".
        write_template(folder + "/other.kktpl.json",
                       build_template("other", Json::parse(R"([{"value": "X", "x": 10, "y": 10}])"),
                                      Json{{"signature", Json::array({"Invoice", "Payment"})}, {"page_size", nullptr}}));
        tab->toolbar->name_entry->setText(QStringLiteral("estimate"));
        (**fake_).answer(folder + "/estimate.kktpl.json");
        tab->panel->btn_save->click();
        QCOMPARE(last().text, QStringLiteral("保存しました:\n") + folder + "/estimate.kktpl.json");

        // Same text and rotation under another name, so the match must come from the page's
        // content and not from the file's name.
        const QString copy = write_form(home_->file("copy.pdf"), rotate);
        // The command line program is expected beside the test's own binary, so it has to be built
        // along with it.
        const QString fill = QCoreApplication::applicationDirPath() + QStringLiteral("/kakiro-fill");
        QProcess run;
        run.start(fill, {"--folder", folder, copy});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 0);
        const pdf::Page filled = pdf::Document::open(home_->file("copy_記入済.pdf")).page(0);
        const auto glyphs = filled.glyphs();
        // The form's own words are on the page too. None of them has a capital "W", so the first
        // one found is the field's.
        const auto w = std::find_if(glyphs.begin(), glyphs.end(), [](const pdf::Glyph& g) { return g.text == "W"; });
        QVERIFY(w != glyphs.end());
        // The click was in canvas pixels and the glyph is in page points, so the origin is scaled
        // by the zoom before comparing, to within half a pixel.
        const QPointF written = w->origin * tab->zoom();
        QVERIFY2(std::abs(written.x() - clicked.x()) < 0.5 && std::abs(written.y() - clicked.y()) < 0.5,
                 qPrintable(QStringLiteral("%1,%2").arg(written.x()).arg(written.y())));
        // Upright on the shown page: the next letter follows to the right.
        QVERIFY(w + 1 != glyphs.end());
        // The "I" must stand right of the "W" on the same line. On the turned form, text written
        // without regard to the rotation would run up or down the page and fail here.
        QVERIFY((w + 1)->origin.x() > w->origin.x());
        QVERIFY(std::abs((w + 1)->origin.y() - w->origin.y()) < 0.5);
    }
};

KAKIRO_GUI_TEST(EditorFilesTest);

}  // namespace kakiro

#include "editor_files_test.moc"
