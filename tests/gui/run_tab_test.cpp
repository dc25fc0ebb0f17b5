/*
 * Drives the batch tab through its widgets: files go on the list, a template is picked, the run
 * button is pressed, and the dialogs, status line and output files are compared with what is
 * expected. The PDFs and templates that are read are real files written under home_. ScopedDialogs
 * stands in for the dialogs: it hands out queued answers in order and records each call, so an
 * answer must be queued before the click that needs it. Runs work on another thread and report
 * through the event loop, so a test has to let events run before it looks at results.
 */
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QDateEdit>
#include <QTest>

#include "app/app.h"
#include "batch/run_tab.h"
#include "engine/clock.h"
#include "engine/pdf/document.h"
#include "engine/records/template_file.h"
#include "pdf_fixture.h"
#include "scripted_dialogs.h"
#include "temp_home.h"
#include "test_files.h"
#include "home_test_case.h"
#include "test_registry.h"

namespace kakiro {

// Qt Test calls the private slots as test cases, so the helpers stay above that section, where
// they are ordinary members.
class RunTabTest : public testing::HomeTestCase {
    Q_OBJECT

    // The files listed, by the full paths of their rows' tooltips; each row
    // shows its file's name.
    static QStringList rows(const RunTab& tab) {
        QStringList paths;
        for (int i = 0; i < tab.listbox->count(); ++i) {
            const QListWidgetItem* row = tab.listbox->item(i);
            // A row whose text is not its file's name returns a single entry that matches no
            // expected path list, so the caller's QCOMPARE fails and prints the offending text.
            if (row->text() != QFileInfo(row->toolTip()).fileName()) return {QStringLiteral("not a name: ") + row->text()};
            paths << row->toolTip();
        }
        return paths;
    }
    // Dialogs opened by the button's handler are answered by the fake within this call, so the
    // tests can check the recorded calls right after it.
    static void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Presses 記入実行 and lets the event loop run until the run has ended
    // on its thread and its result is shown.
    static bool run_to_end(RunTab& tab) {
        click(tab.btn_run);
        // The limit is 60 seconds. qWait handles events while it waits, which is needed because
        // the run's end arrives through the event loop; a plain sleep here would never see
        // running() turn false.
        QDeadlineTimer deadline(60000);
        while (tab.running() && !deadline.hasExpired()) QTest::qWait(5);
        // A run refused before it starts, for lack of a template say, is not running either and
        // also gives true. Callers tell the two apart by the dialogs and the output files.
        return !tab.running();
    }

    // One-page forms of these names in the home folder; their paths.
    QStringList write_forms(const QStringList& names) {
        QStringList paths;
        for (const QString& name : names) {
            paths << home_->file(name);
            testing::write_pdf(paths.last(), {testing::FixturePage{}});
        }
        return paths;
    }
    QStringList write_numbered_forms(int count) {
        QStringList names;
        // The number is padded to three digits, so 7 gives f007.pdf and the names sort in the
        // order of their numbers up to 999.
        for (int i = 0; i < count; ++i) names << QStringLiteral("f%1.pdf").arg(i, 3, 10, QLatin1Char('0'));
        return write_forms(names);
    }

    // Returns the full path, so the call can stand directly inside fake->answer as the reply of
    // the file dialog.
    QString write_template_file(const QString& name, const Json& tpl) {
        const QString path = home_->file(name);
        write_template(path, tpl);
        return path;
    }

    // Picks a template whose one field asks "宛名" at run time.
    void pick_prompt_template(RunTab& tab, testing::ScopedDialogs& fake) {
        // Queued before the click, since the file dialog takes the next answer in line. Prompt
        // answers for the run itself are queued after this helper returns, or the file dialog
        // would take them.
        fake->answer(write_template_file(
            "t.kktpl.json",
            Json{{"name", "t"}, {"fields", Json::parse(R"([{"type": "prompt", "label": "宛名", "x": 72, "y": 72}])")}}));
        click(tab.btn_pick_template);
    }


private slots:

    void adding_and_dropping_keep_each_path_once() {
        RunTab tab(nullptr, {"/a.pdf", "/a.pdf"});  // the command line keeps duplicates
        QCOMPARE(tab.status->text(), QStringLiteral("2 件"));
        testing::ScopedDialogs fake;
        // The dialog's list is checked against the rows and against itself: /a.pdf is listed
        // already and the second /b.pdf repeats the first, so two rows are added. /c.txt stays, as
        // picked files are not sifted by extension.
        fake->answer(QStringList{"/b.pdf", "/a.pdf", "/b.pdf", "/c.txt"});
        click(tab.btn_add_files);
        QCOMPARE(fake->calls().front().title, QStringLiteral("PDFを選択"));
        // For a file dialog the fake records the name filter as the call's text.
        QCOMPARE(fake->calls().front().text, QStringLiteral("PDF (*.pdf)"));
        // Dropped paths are sifted: /folder and /notes.txt are left out, /d.PDF passes because
        // case does not matter, and its repeat and /b.pdf are already listed. One row is added, so
        // the count goes from 4 to 5.
        tab.handle_drop({"/d.PDF", "/b.pdf", "/folder", "/notes.txt", "/d.PDF"});
        QCOMPARE(rows(tab), (QStringList{"/a.pdf", "/a.pdf", "/b.pdf", "/c.txt", "/d.PDF"}));
        QCOMPARE(tab.status->text(), QStringLiteral("5 件"));
        click(tab.btn_clear);
        QCOMPARE(rows(tab), QStringList{});
        QCOMPARE(tab.status->text(), QStringLiteral("0 件"));
    }

    // A folder's template that does not read is named in the run's summary,
    // and the one template left is said to be used without detection.
    void a_folder_names_its_unreadable_template_in_the_summary() {
        const QString folder = home_->file("set");
        QDir().mkpath(folder);
        write_template(folder + "/a.kktpl.json",
                       Json{{"name", "a"}, {"fields", Json::parse(R"([{"value": "X", "x": 72, "y": 72}])")}});
        // This file is not valid JSON, so of the folder's two template files one can be used.
        testing::write_bytes(folder + "/c.kktpl.json", "{broken");
        testing::ScopedDialogs fake;
        fake->answer(folder);
        RunTab tab(nullptr, write_forms({"f.pdf"}));
        click(tab.btn_pick_folder);
        QVERIFY(run_to_end(tab));
        const testing::DialogCall& result = fake->calls().last();
        // The one PDF is filled, yet the box is a warning: a template that could not be read is
        // enough to raise it from info.
        QCOMPARE(result.kind, QStringLiteral("warning"));
        QVERIFY2(result.text.startsWith(QStringLiteral("完了: 1 件\n判定なし: 1 件だけのテンプレートを使用\n")),
                 qPrintable(result.text));
        QVERIFY2(result.text.contains(QStringLiteral("テンプレートを読めません: c.kktpl.json（JSON の書式が正しくありません")),
                 qPrintable(result.text));
        QVERIFY(QFileInfo::exists(home_->file("f_記入済.pdf")));
    }

    void picking_templates_sets_the_info_text() {
        RunTab tab(nullptr, {});
        QCOMPARE(tab.tpl_info(), QStringLiteral("（未読込）"));
        QCOMPARE(tab.suffix(), QStringLiteral("_記入済"));
        const QString folder = home_->file("set");
        QDir().mkpath(folder);
        // Only a has signature words. Both a and b are loaded, but b cannot take part in
        // detection, which gives the 2 and the 1 in the info text below. The broken c is in
        // neither number.
        write_template(folder + "/a.kktpl.json", Json{{"name", "a"}, {"signature", Json::array({"A"})}});
        write_template(folder + "/b.kktpl.json", Json{{"name", "b"}});
        testing::write_bytes(folder + "/c.kktpl.json", "{broken");
        const QString single = write_template_file("one.kktpl.json", Json{{"fields", Json::array()}});
        // The JSON object itself is complete, but the three bytes before it are a UTF-8 byte order
        // mark, and picking this file has to end in the error dialog.
        testing::write_bytes(home_->file("bad.kktpl.json"), "\xEF\xBB\xBF{}");

        testing::ScopedDialogs fake;
        fake->answer(folder);
        click(tab.btn_pick_folder);
        QCOMPARE(tab.tpl_info(), QStringLiteral("自動判定: 2 件のテンプレート（特徴語なし1件は判定対象外）"));
        QCOMPARE(tab.templates().size(), size_t(2));

        QDir().mkpath(home_->file("empty"));
        fake->answer(home_->file("empty"));
        click(tab.btn_pick_folder);
        QCOMPARE(fake->calls().last().kind, QStringLiteral("warning"));
        QCOMPARE(fake->calls().last().text, QStringLiteral("テンプレートが見つかりません。"));
        // A pick that finds nothing leaves the earlier two templates in place, so a wrong folder
        // does not cost the user the working set.
        QCOMPARE(tab.templates().size(), size_t(2));

        fake->answer(home_->file("bad.kktpl.json"));
        click(tab.btn_pick_template);
        QCOMPARE(fake->calls().last().kind, QStringLiteral("error"));
        // The same holds for a file that does not read: both the templates and the info text stay
        // as they were.
        QCOMPARE(tab.templates().size(), size_t(2));
        QCOMPARE(tab.tpl_info(), QStringLiteral("自動判定: 2 件のテンプレート（特徴語なし1件は判定対象外）"));

        fake->answer(single);
        click(tab.btn_pick_template);
        const testing::DialogCall& open = fake->calls().last();
        QCOMPARE(open.title, QStringLiteral("テンプレートを選択"));
        QCOMPARE(open.text, QStringLiteral("Kakiro テンプレート (*.kktpl.json);;JSON (*.json)"));
        // The template has no name, so a question mark takes its place. A single template replaces
        // the folder's set and applies to every PDF, without detection.
        QCOMPARE(tab.tpl_info(), QStringLiteral("?（全PDFに適用）"));
        QCOMPARE(tab.templates().size(), size_t(1));

        // Cancelling the file dialog changes nothing, so the single template is still there.
        fake->cancel_next();
        click(tab.btn_pick_template);
        QCOMPARE(tab.templates().size(), size_t(1));
    }

    void run_warns_without_template_or_files_or_with_a_folder_in_the_suffix() {
        testing::ScopedDialogs fake;
        RunTab empty(nullptr, {});
        // This tab lacks both a template and files, and the template is asked for first. Once one
        // is picked, the next run gets as far as the missing PDFs.
        QVERIFY(run_to_end(empty));
        fake->answer(write_template_file("t.kktpl.json", Json{{"name", "t"}}));
        click(empty.btn_pick_template);
        QVERIFY(run_to_end(empty));

        const QString pdf = home_->file("a.pdf");
        testing::write_pdf(pdf, {testing::FixturePage{}});
        RunTab escaping(nullptr, {pdf});
        fake->answer(home_->file("t.kktpl.json"));
        click(escaping.btn_pick_template);
        // A suffix is joined to the output's file name, so a separator in it would lead to another
        // folder. The run is refused and the warning quotes the suffix as typed.
        escaping.suffix_entry->setText(QStringLiteral("/../../escaped"));
        QVERIFY(run_to_end(escaping));
        QStringList texts;
        for (const testing::DialogCall& call : fake->calls()) {
            // The template picks are recorded among the calls too, so only the warnings are
            // gathered, in the order they were shown.
            if (call.kind == QLatin1String("warning")) texts << call.title + "/" + call.text;
        }
        QCOMPARE(texts, (QStringList{"確認/テンプレートを選択してください。", "確認/PDFがありません。",
                                     "確認/出力ファイル名の末尾にフォルダの区切り（/ や \\）は使えません: /../../escaped"}));
        QVERIFY(!QFileInfo::exists(home_->file("escaped.pdf")));
        QVERIFY(!QFileInfo::exists(QFileInfo(home_->path() + "/../../escaped.pdf").absoluteFilePath()));
    }

    void run_asks_per_file_and_sums_up() {
        const QString pdf = home_->file("見積.pdf");
        testing::write_pdf(pdf, {testing::FixturePage{}});
        const QString missing = home_->file("missing.pdf");
        // The missing file is second: the first is filled, and its prompt still counts against the
        // whole list, as 1 / 2.
        RunTab tab(nullptr, {pdf, missing});
        testing::ScopedDialogs fake;
        pick_prompt_template(tab, fake);
        fake->answer(QStringLiteral("山田様"));
        QVERIFY(run_to_end(tab));

        const QList<testing::DialogCall>& calls = fake->calls();
        // The template, the prompt of the file that opens (none for the
        // missing one), the summary.
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls[1].title, QStringLiteral("実行時入力 1 / 2"));
        QCOMPARE(calls[1].text, QStringLiteral("見積.pdf\n「宛名」を入力:"));
        // One failure among the files makes the summary a warning, even though the other file was
        // written.
        QCOMPARE(calls[2].kind, QStringLiteral("warning"));
        QCOMPARE(calls[2].title, QStringLiteral("結果"));
        // The box speaks Japanese; the system's English waits under 詳細.
        QCOMPARE(calls[2].text, QStringLiteral("完了: 記入 1 件、失敗 1 件（全 2 件）\n\n【エラー / 警告】\nmissing.pdf: ファイルまたはフォルダが見つかりません"));
        QCOMPARE(calls[2].detail, QStringLiteral("missing.pdf: No such file or directory"));
        QCOMPARE(tab.status->text(), QStringLiteral("完了 1 件 / 失敗 1 件"));
        QVERIFY(QFileInfo::exists(home_->file("見積_記入済.pdf")));
        // A run leaves the list as it was, the failed file included, so it can be run again.
        QCOMPARE(tab.files().size(), 2);

        // A drop that adds nothing still refreshes the status line, from the run's result back to
        // the number of files.
        tab.handle_drop({});
        QCOMPARE(tab.status->text(), QStringLiteral("2 件"));
    }

    // A date picked in the box says it is not today; 今日 takes it back, and
    // a date not picked follows the day each run starts (past midnight too).
    void the_date_box_says_when_it_is_not_today() {
        // The clock is fixed at one minute before midnight, so that the later step to 0:01 falls
        // on the next day.
        clock::set_for_tests(QDateTime(QDate(2026, 12, 16), QTime(23, 59)));
        const QString pdf = home_->file("見積.pdf");
        testing::write_pdf(pdf, {testing::FixturePage{}});
        RunTab tab(nullptr, {pdf});
        QCOMPARE(tab.date_edit->date(), QDate(2026, 12, 16));
        QVERIFY(!tab.date_note->isVisibleTo(&tab));

        tab.date_edit->setFocus();
        // The Up key steps whichever section is current. With the day selected it turns the 16th
        // into the 17th; another section would change the month or the year.
        tab.date_edit->setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(tab.date_edit, Qt::Key_Up);  // as the user steps the day
        QCOMPARE(tab.date_edit->date(), QDate(2026, 12, 17));
        QVERIFY(tab.date_note->isVisibleTo(&tab));
        QCOMPARE(tab.date_note->text(), QStringLiteral("今日ではありません"));

        click(tab.btn_today);
        QCOMPARE(tab.date_edit->date(), QDate(2026, 12, 16));
        QVERIFY(!tab.date_note->isVisibleTo(&tab));

        testing::ScopedDialogs fake;
        pick_prompt_template(tab, fake);
        fake->answer(QStringLiteral("山田様"));
        // Two minutes on, the day has changed. The date was given back to today above, so it
        // counts as not picked and the run moves it to the 17th, with no note shown.
        clock::set_for_tests(QDateTime(QDate(2026, 12, 17), QTime(0, 1)));
        QVERIFY(run_to_end(tab));
        QCOMPARE(tab.date_edit->date(), QDate(2026, 12, 17));
        QVERIFY(!tab.date_note->isVisibleTo(&tab));
        // The fixed time is held outside the tab, so it is dropped here; tests that come later
        // would otherwise run on this date.
        clock::set_for_tests(std::nullopt);
    }

    void delete_and_the_button_take_selected_files_off_the_list() {
        RunTab tab(nullptr, {"/a.pdf", "/b.pdf", "/c.pdf", "/d.pdf"});
        tab.show();
        tab.activateWindow();
        // A widget takes the keyboard focus only in an active window, so the test waits for that
        // before it gives the list the focus and sends the key.
        QVERIFY(QTest::qWaitForWindowActive(&tab));
        tab.listbox->item(1)->setSelected(true);
        tab.listbox->item(3)->setSelected(true);
        tab.listbox->setFocus();
        QTest::keyClick(tab.listbox, Qt::Key_Delete);
        QCOMPARE(rows(tab), (QStringList{"/a.pdf", "/c.pdf"}));
        QCOMPARE(tab.status->text(), QStringLiteral("2 件"));
        // The rows have moved up after the first removal: item 0 is /a.pdf and item 1 is now
        // /c.pdf.
        tab.listbox->item(0)->setSelected(true);
        click(tab.btn_remove);
        QCOMPARE(rows(tab), QStringList{"/c.pdf"});
        // The path list behind the rows must shrink along with them, since the rows alone could
        // look right while a removed file was still run.
        QCOMPARE(tab.files(), QStringList{"/c.pdf"});
    }

    // One question before the run when outputs exist: はい replaces them,
    // いいえ skips those files, キャンセル runs nothing.
    void existing_outputs_are_asked_about_once() {
        const QString a = home_->file("a.pdf");
        const QString b = home_->file("b.pdf");
        testing::write_pdf(a, {testing::FixturePage{}});
        testing::write_pdf(b, {testing::FixturePage{}});
        const QString tpl = write_template_file(
            "t.kktpl.json", Json{{"name", "t"}, {"fields", Json::parse(R"([{"value": "X", "x": 72, "y": 72}])")}});
        const struct {
            const char* answer;
            const char* summary;  // null: nothing run, no summary
            bool replaced;
        } cases[] = {
            {"cancel", nullptr, false},
            {"no", "完了: 記入 1 件、スキップ 1 件（全 2 件）\n\n【スキップ / 未処理】\na.pdf: 既存のためスキップ", false},
            {"yes", "完了: 2 件", true},
        };
        for (const auto& c : cases) {
            // Each case starts from the same state: a's output exists with known bytes and b's
            // does not. That is why the question speaks of one file, whatever the case before left
            // behind.
            testing::write_bytes(home_->file("a_記入済.pdf"), "earlier");
            QFile::remove(home_->file("b_記入済.pdf"));
            RunTab tab(nullptr, {a, b});
            testing::ScopedDialogs fake;
            fake->answer(tpl);
            click(tab.btn_pick_template);
            fake->answer(QString::fromUtf8(c.answer));
            QVERIFY(run_to_end(tab));
            const QList<testing::DialogCall>& calls = fake->calls();
            // Call 0 is the template's file dialog, call 1 this question, and call 2 the summary,
            // which is absent when the question is cancelled.
            QCOMPARE(calls[1].kind, QStringLiteral("yes_no_cancel"));
            QCOMPARE(calls[1].text, QStringLiteral("1 件の出力ファイルが既にあります。置き換えますか?"));
            QCOMPARE(calls.size(), c.summary ? 3 : 2);
            if (c.summary) QCOMPARE(calls.last().text, QString::fromUtf8(c.summary));
            if (c.summary) QCOMPARE(calls.last().kind, QStringLiteral("info"));  // the user's choice is no failure
            // The file exists in all three cases, so only its bytes tell whether it was replaced.
            QCOMPARE(testing::read_bytes(home_->file("a_記入済.pdf")) != "earlier", c.replaced);
            // b had no earlier output, so it is written under both yes and no, and is missing only
            // when the run was cancelled.
            QCOMPARE(QFileInfo::exists(home_->file("b_記入済.pdf")), c.summary != nullptr);
        }
    }

    // As kakiro-fill does: a numbering store that does not read stops the
    // run before its first file, and says what to do.
    void a_numbering_store_that_does_not_read_stops_the_run_before_any_file() {
        const QStringList pdfs = write_numbered_forms(2);
        const QString tpl = write_template_file(
            "n.kktpl.json",
            Json{{"name", "n"}, {"fields", Json::parse(R"([{"type": "sequence", "continue": true, "x": 72, "y": 72}])")}});
        testing::write_bytes(home_->file(".kakiro_sequences.json"), "not json");
        RunTab tab(nullptr, pdfs);
        testing::ScopedDialogs fake;
        fake->answer(tpl);
        click(tab.btn_pick_template);
        QVERIFY(run_to_end(tab));
        const QList<testing::DialogCall>& calls = fake->calls();
        // The template pick and the error are the only calls: a run stopped this early shows no
        // summary.
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[1].kind, QStringLiteral("error"));
        QVERIFY2(calls[1].text.startsWith(QStringLiteral("連番の記録を読めません: ")), qPrintable(calls[1].text));
        QVERIFY(calls[1].text.endsWith(QStringLiteral("再実行してください")));
        // The unreadable store is left byte for byte as it was, so what it held can still be
        // recovered by hand.
        QCOMPARE(testing::read_bytes(home_->file(".kakiro_sequences.json")), QByteArray("not json"));
        for (const QString& pdf : pdfs) QVERIFY(!QFileInfo::exists(QString(pdf).replace(".pdf", "_記入済.pdf")));
    }

    void an_answer_kept_for_the_rest_of_the_run_is_not_asked_again() {
        const QStringList pdfs = write_forms({"a.pdf", "b.pdf", "c.pdf"});
        RunTab tab(nullptr, pdfs);
        testing::ScopedDialogs fake;
        fake->answer(write_template_file(
            "t.kktpl.json", Json{{"name", "t"}, {"fields", Json::parse(R"([{"type": "prompt", "label": "宛名", "x": 72, "y": 72},
                {"type": "prompt", "label": "件名", "x": 72, "y": 100}])")}}));
        click(tab.btn_pick_template);
        // A two-part answer gives the text and the state of the box under it; "checked" keeps the
        // value for the files that follow. Three files with two prompts would make six questions,
        // and keeping this one leaves four.
        fake->answer(QStringList{"山田様", "checked"});  // a: 宛名, kept
        fake->answer(QStringLiteral("見積 A"));          // a: 件名
        fake->answer(QStringLiteral("見積 B"));          // b: 件名
        fake->answer(QStringLiteral("見積 C"));          // c: 件名
        QVERIFY(run_to_end(tab));
        QStringList asked;
        for (const testing::DialogCall& call : fake->calls()) {
            // The first line of the prompt is the file's name. Section 1 onward drops it, leaving
            // the title's position and the field's label to compare.
            if (call.kind == QLatin1String("ask_text_checked")) asked << call.title + " " + call.text.section('\n', 1);
        }
        QCOMPARE(asked, (QStringList{"実行時入力 1 / 3 「宛名」を入力:", "実行時入力 1 / 3 「件名」を入力:",
                                     "実行時入力 2 / 3 「件名」を入力:", "実行時入力 3 / 3 「件名」を入力:"}));
        QCOMPARE(fake->calls()[1].extra, QStringLiteral("以降のファイルにも同じ値を使う"));
        QCOMPARE(fake->calls().last().text, QStringLiteral("完了: 3 件"));
        // The last file was never asked for this value, so finding it in the written page shows
        // that the kept answer was carried through and not merely left unasked.
        QVERIFY(pdf::Document::open(home_->file("c_記入済.pdf")).page(0).text().contains(QStringLiteral("山田様")));
    }

    // At each file's question the line names that file and the bar counts
    // only the files ended: never ahead of the questions.
    void progress_names_the_file_asked_and_counts_the_files_ended() {
        const QStringList pdfs = write_forms({"a.pdf", "b.pdf", "c.pdf"});
        RunTab tab(nullptr, pdfs);
        testing::ScopedDialogs fake;
        pick_prompt_template(tab, fake);
        for (const char* name : {"A", "B", "C"}) fake->answer(QString::fromUtf8(name));
        QStringList seen;
        // Called as each dialog opens, while the question is still unanswered. The summary box
        // opens once running() is false, so it is not recorded and three entries remain.
        fake->on_open = [&] {
            if (tab.running()) seen << QStringLiteral("%1 %2").arg(tab.progress_label->text()).arg(tab.progress->value());
        };
        QVERIFY(run_to_end(tab));
        QCOMPARE(seen.size(), 3);
        for (int i = 0; i < 3; ++i) {
            // An entry begins like "1 / 3: a.pdf" and ends with the bar's value. Split at spaces,
            // the first four parts are the label's position and file name, and the last part is
            // the value.
            const QStringList parts = seen[i].split(' ');
            QCOMPARE(parts.mid(0, 4).join(' '), QStringLiteral("%1 / 3: %2").arg(i + 1).arg(QFileInfo(pdfs[i]).fileName()));
            // At most i files have ended when question i, counted from 0, is open. The bar may lag
            // behind that number but must not pass it.
            QVERIFY2(parts.last().toInt() <= i, qPrintable(seen[i]));
        }
        QCOMPARE(tab.progress->value(), 3);
    }

    void cancel_at_a_prompt_stops_the_run() {
        const QStringList pdfs = write_forms({"a.pdf", "b.pdf", "c.pdf"});
        RunTab tab(nullptr, pdfs);
        testing::ScopedDialogs fake;
        pick_prompt_template(tab, fake);
        fake->answer(QStringLiteral("山田様"));
        // The first file's prompt is answered and the second's is cancelled. The file being asked
        // about counts as not processed, along with the one after it: 1 written and 2 left make
        // the 3 in the summary.
        fake->cancel_next();
        QVERIFY(run_to_end(tab));
        const testing::DialogCall& summary = fake->calls().last();
        QCOMPARE(summary.kind, QStringLiteral("info"));  // nothing failed: the user stopped
        QCOMPARE(summary.text, QStringLiteral("中止: 記入 1 件、未処理 2 件（全 3 件）\n\n【スキップ / 未処理】\nb.pdf: 未処理\nc.pdf: 未処理"));
        QVERIFY(QFileInfo::exists(home_->file("a_記入済.pdf")));
        QVERIFY(!QFileInfo::exists(home_->file("b_記入済.pdf")));
        QVERIFY(!QFileInfo::exists(home_->file("c_記入済.pdf")));
        QCOMPARE(tab.status->text(), QStringLiteral("記入 1 件、未処理 2 件（全 3 件）（中止）"));  // never "完了"
    }

    // The run is on its own thread: the window answers while it runs, the
    // list and the run button wait, and 中止 writes nothing more after the
    // file being written.
    void the_window_stays_usable_and_stop_stops() {
        const QStringList pdfs = write_numbered_forms(100);
        const QString tpl = write_template_file(
            "t.kktpl.json", Json{{"name", "t"}, {"fields", Json::parse(R"([{"value": "X", "x": 72, "y": 72}])")}});
        testing::ScopedDialogs fake;
        fake->answer(tpl);
        RunTab tab(nullptr, pdfs);
        click(tab.btn_pick_template);

        // A whole run: the window goes on with its events meanwhile (how
        // long it may be held up is bench/batch.sh's window line).
        click(tab.btn_run);
        QVERIFY(tab.running());
        QVERIFY(!tab.listbox->isEnabled() && !tab.btn_run->isEnabled() && tab.btn_stop->isEnabled());
        // The macro handles events between its checks, which lets the run's end reach the tab. The
        // limit is 120 seconds for the whole run of 100 files.
        QTRY_VERIFY_WITH_TIMEOUT(!tab.running(), 120000);
        QCOMPARE(fake->calls().last().text, QStringLiteral("完了: 100 件"));
        QVERIFY(tab.listbox->isEnabled() && tab.btn_run->isEnabled() && !tab.btn_stop->isVisible());

        // 中止 at once: what was written is whole, the rest is listed.
        for (const QString& pdf : pdfs) QFile::remove(QString(pdf).replace(".pdf", "_記入済.pdf"));
        click(tab.btn_run);
        click(tab.btn_stop);
        QTRY_VERIFY_WITH_TIMEOUT(!tab.running(), 60000);
        // A long list goes under 詳細, so the box stays on the screen.
        const QString shown = fake->calls().last().text;
        QVERIFY2(shown.startsWith(QStringLiteral("中止: ")), qPrintable(shown));
        // Up to 100 files may be left over, one line each, so a box with fewer than 30 lines shows
        // that the long list was moved out of the text.
        QVERIFY2(shown.count('\n') < 30, qPrintable(shown));
        // The list can be in the text or under the detail, so the two are joined before the names
        // are looked up.
        const QString summary = shown + '\n' + fake->calls().last().detail;
        int written = 0;
        for (const QString& pdf : pdfs) {
            const QString out = QString(pdf).replace(".pdf", "_記入済.pdf");
            const bool listed = summary.contains(QFileInfo(pdf).fileName() + QStringLiteral(": 未処理"));
            // Each PDF must be either written or listed as not processed. The check fails when a
            // file is both, and when it is neither.
            QVERIFY2(QFileInfo::exists(out) != listed, qPrintable(pdf));
            if (QFileInfo::exists(out)) ++written;
        }
        QVERIFY(summary.startsWith(QStringLiteral("中止: 記入 %1 件").arg(written)));
        // Fewer than all 100 outputs shows that the stop took effect before the run reached its
        // end.
        QVERIFY(written < 100);
    }

    // Closing the window during a run asks first; agreeing stops the run.
    void closing_the_window_asks_before_stopping_a_run() {
        const QStringList pdfs = write_numbered_forms(100);
        App window(pdfs);
        window.show();
        testing::ScopedDialogs fake;
        fake->answer(write_template_file(
            "t.kktpl.json", Json{{"name", "t"}, {"fields", Json::parse(R"([{"value": "X", "x": 72, "y": 72}])")}}));
        click(window.runner->btn_pick_template);
        click(window.runner->btn_run);
        // The run's end reaches the window through its event loop, which
        // has not run yet: the run is still in progress at each question.
        fake->answer(false);
        // close() gives false when the window refuses to close, which is what answering no must
        // lead to. The run goes on untouched.
        QVERIFY(!window.close());
        QVERIFY(window.runner->running());
        fake->answer(true);
        QVERIFY(window.close());
        const testing::DialogCall& question = fake->calls()[1];
        QCOMPARE(question.kind, QStringLiteral("yes_no"));
        QCOMPARE(question.text, QStringLiteral("記入を実行中です。書き込み中のファイルを終えてから中止して閉じますか?"));
        // The window closes before the run has ended, as the file being written is finished first.
        // Waiting here lets the thread end before the window is destroyed and the outputs are
        // counted.
        QTRY_VERIFY_WITH_TIMEOUT(!window.runner->running(), 60000);
        // The three calls are the template pick and the two questions about closing.
        QCOMPARE(fake->calls().size(), 3);  // no result box after the window has gone
        QVERIFY(QDir(home_->path()).entryList({"*_記入済.pdf"}).size() < pdfs.size());  // stopped, not run through
    }

    void a_missing_seal_warns_without_failing_the_file() {
        const QString pdf = home_->file("申請.pdf");
        testing::write_pdf(pdf, {testing::FixturePage{}});
        const Json tpl{{"name", "t"},
                       {"fields", Json::parse(R"([{"value": "X", "x": 72, "y": 72},
                           {"type": "image", "stamp_id": "gone", "name": "社印", "x": 300, "y": 300}])")}};
        RunTab tab(nullptr, {pdf});
        testing::ScopedDialogs fake;
        fake->answer(write_template_file("t.kktpl.json", tpl));
        click(tab.btn_pick_template);
        QVERIFY(run_to_end(tab));
        const testing::DialogCall& summary = fake->calls().last();
        QCOMPARE(summary.kind + summary.title, QStringLiteral("warning結果"));
        // The message gives the field's name, not its stamp_id. The file counts as done and
        // nothing as failed, but the warning still sets the kind of the box.
        QCOMPARE(summary.text, QStringLiteral("完了: 1 件\n\n【エラー / 警告】\n申請.pdf: 印鑑が見つかりません: 社印"));
        QCOMPARE(tab.status->text(), QStringLiteral("完了 1 件 / 失敗 0 件"));
    }
};

KAKIRO_GUI_TEST(RunTabTest);

}  // namespace kakiro

#include "run_tab_test.moc"
