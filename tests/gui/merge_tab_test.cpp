// 差し込み in the batch tab: the data dropped, the mapping and rows shown,
// a run stopped part way, a question cancelled before anything is written.

#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "batch/data_rows_model.h"
#include "batch/merge_panel.h"
#include "batch/run_tab.h"
#include "engine/pdf/document.h"
#include "engine/pdf/form.h"
#include "form_fixture.h"
#include "engine/records/template_file.h"
#include "home_test_case.h"
#include "pdf_fixture.h"
#include "scripted_dialogs.h"
#include "test_files.h"
#include "test_registry.h"
#include "xlsx_fixture.h"

namespace kakiro {

class MergeTabTest : public testing::HomeTestCase {
    Q_OBJECT

    // 氏名 from its column; 日付 has none and is asked once.
    // With `boxed`, a long 氏名 is wrapped and shrunk in its box, which
    // takes a while.
    QString write_template_file(bool boxed = false) {
        const QString path = home_->file("t.kktpl.json");
        Json fields = Json::parse(R"([
            {"type": "prompt", "label": "氏名", "x": 72, "y": 100},
            {"type": "prompt", "label": "日付", "x": 72, "y": 120}])");
        if (boxed) fields[0]["box"] = Json::array({72, 100, 400, 200});
        write_template(path, Json{{"name", "申請書"}, {"fields", fields}});
        return path;
    }

    // A tab with the form listed, the template picked and the CSV dropped.
    // `slow` is added to the names of every row but the first: a long text
    // in a box takes a while to lay out.
    std::unique_ptr<RunTab> merging_tab(testing::ScopedDialogs& fake, const QByteArray& slow = {}) {
        const QString form = home_->file("form.pdf");
        testing::write_pdf(form, {testing::FixturePage{}});
        // Excel's CP932: 氏名,備考 and five people; 髙 is CP932's own.
        testing::write_bytes(home_->file("list.csv"), "\x8E\x81\x96\xBC,\x94\xF5\x8D\x6C\r\nA1,x\r\nB2" + slow +
                                                          ",y\r\n\xFB\xFC\x8B\xB4" + slow + ",z\r\nD4" + slow +
                                                          ",w\r\nE5" + slow + ",v\r\n,\r\n");
        auto tab = std::make_unique<RunTab>(nullptr, QStringList{form});
        fake->answer(write_template_file(!slow.isEmpty()));
        QTest::mouseClick(tab->btn_pick_template, Qt::LeftButton);
        tab->handle_drop({home_->file("list.csv")});
        return tab;
    }

    // A point 10 pixels into column 0, at mid-height of the row. visualRect answers in the
    // viewport's coordinates, so clicks must go to viewport(), and the view has to be laid out
    // with the row in sight.
    static QPoint check_box_of(const QTableView* view, int row) {
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        return QPoint(cell.left() + 10, cell.center().y());
    }

    // Finds only files with the suffix 記入済, so the blank form.pdf is not counted. The order is by
    // name, not by row or time of writing, and the run test relies on that.
    QStringList outputs() const { return QDir(home_->path()).entryList({"*_記入済.pdf"}, QDir::Files, QDir::Name); }

private slots:

    void the_dropped_data_shows_its_encoding_mapping_and_rows() {
        testing::ScopedDialogs fake;
        const std::unique_ptr<RunTab> tab = merging_tab(fake);
        MergePanel& panel = *tab->merge_panel;
        QVERIFY(panel.isVisibleTo(tab.get()));
        QVERIFY(!tab->same_folder_hint->isVisibleTo(tab.get()));  // a merge writes to its 保存先
        QCOMPARE(panel.form(), home_->file("form.pdf"));
        QCOMPARE(panel.encoding_box->currentText(), QStringLiteral("CP932 (Shift_JIS)"));
        QCOMPARE(panel.mapping_label->text(),
                 QStringLiteral("✓ 氏名 ← 列「氏名」\n✗ 日付（列なし: 記入の前に 1 回だけ入力）\n使わない列: 備考"));
        QCOMPARE(panel.count_label->text(), QStringLiteral("5 行中 5 行を記入（空の行 1 行は除きました）"));
        QCOMPARE(panel.rows->data(panel.rows->index(2, 1), Qt::DisplayRole).toString(), QStringLiteral("髙橋"));
        // The names the first rows will get, as --dry-run lists them; a
        // pattern that cannot name them says why.
        QCOMPARE(panel.names_label->text(), QStringLiteral("例: form_001_記入済.pdf、form_002_記入済.pdf、form_003_記入済.pdf、…"));
        panel.name_entry->setText(QStringLiteral("{氏名}様"));
        QVERIFY2(panel.names_label->text().startsWith(QStringLiteral("例: ")) && panel.names_label->text().contains(QStringLiteral("髙橋様_記入済.pdf")),
                 qPrintable(panel.names_label->text()));
        tab->suffix_entry->setText(QStringLiteral("_済"));
        QVERIFY2(panel.names_label->text().contains(QStringLiteral("髙橋様_済.pdf")), qPrintable(panel.names_label->text()));
        panel.name_entry->setText(QStringLiteral("{住所}"));
        QCOMPARE(panel.names_label->text(), QStringLiteral("ファイル名に使う列がデータにありません: {住所}"));
        panel.name_entry->setText(merge::DEFAULT_NAME_PATTERN);
        tab->suffix_entry->setText(QStringLiteral("_記入済"));
        // A template's 連番 field numbers the names as it numbers the pages.
        const Json numbered{{"name", "受付"}, {"fields", Json::array({Json{{"type", "sequence"}, {"start", 11}, {"x", 72}, {"y", 72}}})}};
        panel.show_mapping(QStringList(), &numbered);
        QVERIFY2(panel.names_label->text().startsWith(QStringLiteral("例: form_011_記入済.pdf、form_012_記入済.pdf")),
                 qPrintable(panel.names_label->text()));
        panel.show_mapping(QStringList());
        QVERIFY(panel.names_label->text().startsWith(QStringLiteral("例: form_001_記入済.pdf")));

        // Shift extends a click to the rows from the last one clicked.
        tab->resize(900, 700);
        tab->show();
        QVERIFY(QTest::qWaitForWindowExposed(tab.get()));
        QTest::mouseClick(panel.rows_view->viewport(), Qt::LeftButton, {}, check_box_of(panel.rows_view, 1));
        QTest::mouseClick(panel.rows_view->viewport(), Qt::LeftButton, Qt::ShiftModifier, check_box_of(panel.rows_view, 3));
        QCOMPARE(panel.chosen_rows(), (std::vector<int>{0, 4}));
        QCOMPARE(panel.count_label->text(), QStringLiteral("5 行中 2 行を記入（空の行 1 行は除きました）"));

        // Read as UTF-8 it does not decode: refused, and the data stays as it was.
        panel.encoding_box->setCurrentIndex(0);
        emit panel.encoding_box->activated(0);
        QCOMPARE(fake->calls().last().kind, QStringLiteral("warning"));
        QVERIFY2(fake->calls().last().text.contains(QStringLiteral("文字コードとして読めないバイトがあります（見出しの 1 列目）")),
                 qPrintable(fake->calls().last().text));
        QCOMPARE(panel.encoding_box->currentText(), QStringLiteral("CP932 (Shift_JIS)"));
        QCOMPARE(panel.data().row_count(), 5);

        QTest::mouseClick(panel.btn_close, Qt::LeftButton);
        QVERIFY(!panel.isVisibleTo(tab.get()));
        QVERIFY(tab->same_folder_hint->isVisibleTo(tab.get()));
    }

    // Stopped as the first row ends: the two rows begun meanwhile (two are
    // written side by side) are finished, the last is left.
    void a_run_of_four_checked_rows_stopped_after_the_first() {
        testing::ScopedDialogs fake;
        const std::unique_ptr<RunTab> tab = merging_tab(fake, QByteArray(1200000, 'x'));
        tab->jobs = 2;  // on a machine of any number of cores
        MergePanel& panel = *tab->merge_panel;
        panel.rows->set_checked(1, 1, false);
        panel.name_entry->setText(QStringLiteral("{備考}"));
        fake->answer(QStringLiteral("12月16日"));  // 日付, once for every row
        QTest::mouseClick(tab->btn_run, Qt::LeftButton);
        QVERIFY(tab->running());
        QCOMPARE(fake->calls().last().kind, QStringLiteral("ask_text"));
        QDeadlineTimer deadline(60000);
        while (tab->progress->value() < 1 && !deadline.hasExpired()) QTest::qWait(1);
        QTest::mouseClick(tab->btn_stop, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!tab->running(), 60000);

        const QString summary = fake->calls().last().text;
        QVERIFY2(summary.startsWith(QStringLiteral("中止: ")), qPrintable(summary));
        const QStringList written = outputs();
        QCOMPARE(written, (QStringList{"w_記入済.pdf", "x_記入済.pdf", "z_記入済.pdf"}));  // rows 4, 1 and 3
        QVERIFY2(summary.contains(QStringLiteral("5行目: 未処理")), qPrintable(summary));
        const QStringList names{"D4", "A1", "髙橋"};
        for (int i = 0; i < 3; ++i) {
            const QString text = pdf::Document::open(home_->file(written[i])).page(0).text();
            QVERIFY2(text.contains(names[i]) && text.contains(QStringLiteral("12月16日")), qPrintable(text.left(100)));
        }
        QCOMPARE(tab->status->text(), QStringLiteral("記入 %1 件、未処理 %2 件（全 4 件）（中止）").arg(written.size()).arg(4 - written.size()));
    }

    // 日付 has no column, so the run asks for it before writing. Cancelling there must end the run
    // altogether, with the button ready for another try.
    void cancel_at_the_question_for_an_input_without_a_column_writes_nothing() {
        testing::ScopedDialogs fake;
        const std::unique_ptr<RunTab> tab = merging_tab(fake);
        fake->cancel_next();
        QTest::mouseClick(tab->btn_run, Qt::LeftButton);
        QVERIFY(!tab->running());
        QCOMPARE(fake->calls().last().kind, QStringLiteral("ask_text"));
        QVERIFY(outputs().isEmpty());
        QVERIFY(tab->btn_run->isEnabled());
    }

    // A fillable form and a list, no template: the list's columns fill the
    // form's fields of their names.
    void a_fillable_form_is_filled_by_its_fields_without_a_template() {
        testing::ScopedDialogs fake;
        const QString form = home_->file("form.pdf");
        // The first field's name is a PDF text string in UTF-16BE: after the mark FEFF, 6C0F is 氏
        // and 540D is 名. It matches the CSV's column only once it is decoded.
        testing::write_bytes(form, testing::fillable_pdf({
            {0, "/FT /Tx /T <FEFF6C0F540D> /Rect [100 700 300 720] /DA (/Helv 12 Tf 0 g)", {}},  // 氏名
            {0, "/FT /Btn /T (agree) /Rect [100 650 115 665]", {}},
        }));
        testing::write_bytes(home_->file("list.csv"), "氏名,備考\n山田,x\n");
        RunTab tab(nullptr, {form});
        tab.handle_drop({home_->file("list.csv")});
        MergePanel& panel = *tab.merge_panel;
        QCOMPARE(panel.mapping_label->text(), QStringLiteral("テンプレートなし: 様式の入力欄だけを記入します\n"
                                                             "✓ 入力欄 氏名 ← 列「氏名」\n✗ 入力欄 agree（列なし: そのまま）\n使わない列: 備考"));
        QVERIFY(panel.flatten_box->isVisibleTo(&tab));
        panel.flatten_box->setChecked(true);
        QTest::mouseClick(tab.btn_run, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!tab.running(), 60000);
        const QStringList written = outputs();
        QCOMPARE(written.size(), 1);
        // Flattening draws the value into the page, so the name must be found in the page's text
        // while the form has no fields left.
        QVERIFY(pdf::Document::open(home_->file(written.front())).page(0).text().contains(QStringLiteral("山田")));
        QVERIFY(pdf::Form::read(pdf::Document::open(home_->file(written.front()))).fields().empty());  // flattened
    }

    // A dropped workbook shows its sheets; another sheet reads its own rows,
    // and one that cannot be used leaves the rows as they were.
    void a_workbook_offers_its_sheets() {
        testing::ScopedDialogs fake;
        // Inline strings keep the text in the cell itself, so the workbook needs no table of
        // shared strings.
        const auto text = [](const char* ref, const char* value) {
            return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + value + "</t></is></c>";
        };
        testing::WorkbookParts parts;
        parts.sheets.push_back({QStringLiteral("表紙"), "<row r=\"1\">" + text("A1", "題") + "</row><row r=\"2\">" + text("A2", "x") + "</row>", {}, {}});
        parts.sheets.push_back({QStringLiteral("名簿"),
                                "<row r=\"1\">" + text("A1", "氏名") + "</row><row r=\"2\">" + text("A2", "髙橋") + "</row>"
                                "<row r=\"3\">" + text("A3", "佐藤") + "</row>", {}, {}});
        parts.sheets.push_back({QStringLiteral("空"), "<row r=\"1\">" + text("A1", "見出しだけ") + "</row>", {}, {}});
        testing::write_xlsx(home_->file("list.xlsx"), parts);
        // No form is listed: a workbook dropped alone is enough to open the panel.
        RunTab tab(nullptr, {});
        tab.handle_drop({home_->file("list.xlsx")});
        MergePanel& panel = *tab.merge_panel;
        QVERIFY(panel.sheet_box->isVisibleTo(&tab));
        // The choice of encoding is for CSV data, so it is disabled for a workbook.
        QVERIFY(!panel.encoding_box->isEnabled());
        QCOMPARE(panel.sheet_box->count(), 3);
        // The first sheet is read at the drop, without a choice being made.
        QCOMPARE(panel.data().columns(), QStringList{QStringLiteral("題")});

        panel.sheet_box->setCurrentIndex(1);
        emit panel.sheet_box->activated(1);
        QCOMPARE(panel.data().columns(), QStringList{QStringLiteral("氏名")});
        QCOMPARE(panel.data().row_count(), 2);

        // This sheet has a heading but no row below it, so it is refused. The box then returns to
        // 名簿, the sheet whose rows are still loaded.
        panel.sheet_box->setCurrentIndex(2);
        emit panel.sheet_box->activated(2);
        QCOMPARE(fake->calls().last().kind, QStringLiteral("warning"));
        QCOMPARE(panel.data().columns(), QStringList{QStringLiteral("氏名")});  // the rows stay
        QCOMPARE(panel.sheet_box->currentText(), QStringLiteral("名簿"));
    }

    // Columns are matched by name, so two called a would be ambiguous. The warning names the file
    // and the column, the merge panel stays hidden and the list remains in view.
    void data_that_cannot_be_used_is_refused_and_the_list_stays() {
        testing::ScopedDialogs fake;
        testing::write_bytes(home_->file("bad.csv"), QByteArray("a,a\n1,2\n"));
        RunTab tab(nullptr, {});
        tab.handle_drop({home_->file("bad.csv")});
        QCOMPARE(fake->calls().last().kind, QStringLiteral("warning"));
        QCOMPARE(fake->calls().last().text, QStringLiteral("差し込みデータを使えません: bad.csv\n同じ名前の列が 2 つあります: a"));
        QVERIFY(!tab.merge_panel->isVisibleTo(&tab));
        QVERIFY(tab.listbox->isVisibleTo(&tab));
    }
};

KAKIRO_GUI_TEST(MergeTabTest);

}  // namespace kakiro

#include "merge_tab_test.moc"
