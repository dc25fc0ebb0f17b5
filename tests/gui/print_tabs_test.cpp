// 印刷 in the batch tab and in the page editor, against a CUPS server the
// test starts in a temporary folder (no printer of the system is touched).

#include <QCheckBox>
#include <QPageRanges>
#include <QPrintEngine>
#include <QPrinter>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "batch/run_tab.h"
#include "cups_server.h"
#include "engine/pdf/document.h"
#include "engine/records/template_file.h"
#include "home_test_case.h"
#include "pdf_fixture.h"
#include "pdf_pages/page_edit_tab.h"
#include "scripted_dialogs.h"
#include "shell/print_settings.h"
#include "test_files.h"
#include "test_registry.h"

namespace kakiro {

// Runs the two print paths of the program end to end and looks at what comes out on the printer's
// side. Each slot starts its own CupsServer in a new temporary folder, so its job counts begin at
// zero. The tab tests take their input from forms(), queue the answers for ScriptedDialogs before
// the click or command that opens a dialog, and take the job number from the message shown at the
// end. With that number they wait for the job to complete, split what the printer got into PDFs
// and tell the pages apart with page_text().
class PrintTabsTest : public testing::HomeTestCase {
    Q_OBJECT

    // One-page forms named and showing `names`.
    QStringList forms(const QStringList& names) {
        // The name is both the file name and the only text on the page, so a printed page shows
        // which form it came from. The paths keep the order of `names`, which the order checks
        // rely on.
        QStringList paths;
        for (const QString& name : names) {
            testing::FixturePage page;
            page.texts = {{72, 600, 12, name.toUtf8()}};
            paths << home_->file(name + QStringLiteral(".pdf"));
            testing::write_pdf(paths.last(), {page});
        }
        return paths;
    }

    // `page` counts from 0.
    static QString page_text(const QString& pdf, int page) { return pdf::Document::open(pdf).page(page).text(); }

private slots:
    // What the print dialog chose reaches the job as CUPS names it.
    void the_print_dialogs_choices_become_the_jobs_settings() {
        // The folder is declared before the server so that it is destroyed after it: cupsd has
        // stopped by the time its configuration, spool and socket are removed.
        QTemporaryDir dir(QDir::tempPath() + "/kakiro-cups-XXXXXX");
        testing::CupsServer cups(dir.path());
        // When the start fails, the test stops here with cupsd's error log as its message.
        QVERIFY2(cups.started(), qPrintable(cups.log()));
        QPrinter printer;
        printer.setPrinterName(testing::TEST_PRINTER);
        printer.setCopyCount(3);
        printer.setCollateCopies(false);
        printer.setDuplex(QPrinter::DuplexShortSide);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 4);
        // This pair is what the pages_per_sheet check of 2 below reads back, and it reaches the
        // job as number-up.
        printer.printEngine()->setProperty(QPrintEngine::PrintEnginePropertyKey(0xfe00), QStringList{"number-up", "2"});
        const print::PrintSettings settings = print_settings_of(printer);
        QCOMPARE(settings.printer, testing::TEST_PRINTER);
        QCOMPARE(settings.copies, 3);
        QVERIFY(!settings.collate);
        QVERIFY(settings.sides == print::Sides::ShortEdge);
        QCOMPARE(settings.page_ranges, QStringLiteral("2-4"));
        QCOMPARE(settings.pages_per_sheet, 2);
        // A list typed in the dialog's "Pages" box goes as it is.
        printer.setPageRanges(QPageRanges::fromString(QStringLiteral("1,3-4")));
        // print_settings_of makes new settings on this call. `settings` from above still holds
        // 2-4, and that is what the job below is sent with.
        QCOMPARE(print_settings_of(printer).page_ranges, QStringLiteral("1,3-4"));

        const QString five = home_->file("five.pdf");
        // Five default pages, so that the range 2-4 lies inside the document and leaves out a page
        // at both ends.
        testing::write_pdf(five, QList<testing::FixturePage>(5));
        const print::PrintOutcome sent = print::print_pdfs({five}, settings, QStringLiteral("five"));
        QVERIFY2(sent.sent, qPrintable(sent.message));
        // The values are read back from the server, not from `settings`, so the check covers the
        // whole way from dialog to job. Short-edge duplex, for example, has to arrive as
        // two-sided-short-edge, and collate off as separate-documents-uncollated-copies.
        for (const auto& [name, value] : {std::pair{"copies", "3"}, {"sides", "two-sided-short-edge"}, {"page-ranges", "2-4"},
                                          {"number-up", "2"}, {"multiple-document-handling", "separate-documents-uncollated-copies"}})
            QCOMPARE(cups.job_attribute(sent.job, name), QString::fromLatin1(value));
    }

    // Ticked before the run: its outputs, written with the font, go as one
    // job once it ends; 印刷 sends them again, and a stopped printer gets
    // nothing and a message.
    void the_batch_tab_prints_what_its_run_wrote() {
        QTemporaryDir dir(QDir::tempPath() + "/kakiro-cups-XXXXXX");
        testing::CupsServer cups(dir.path());
        QVERIFY2(cups.started(), qPrintable(cups.log()));
        testing::ScopedDialogs fake;
        RunTab tab(nullptr, forms({"alpha", "beta"}));
        const QString tpl = home_->file("t.kktpl.json");
        write_template(tpl, Json{{"name", "受付"}, {"fields", Json::parse(R"([{"type": "fixed", "value": "受付済", "x": 72, "y": 72}])")}});
        // This answer is for the template picker, which the next click opens.
        fake->answer(tpl);
        QTest::mouseClick(tab.btn_pick_template, Qt::LeftButton);
        // Nothing has been run yet, so there is no output to print.
        QVERIFY(!tab.btn_print->isEnabled());
        tab.print_after->setChecked(true);
        // The print dialog's answer has to be queued before the run starts, as the run is ticked
        // to print by itself.
        fake->answer(QStringList{testing::TEST_PRINTER, "1"});
        QTest::mouseClick(tab.btn_run, Qt::LeftButton);
        // The run goes on after the click returns. The macro keeps the event loop turning, for up
        // to 60 s, until at least four dialogs are recorded and the last one is titled 印刷.
        QTRY_VERIFY_WITH_TIMEOUT(fake->calls().size() >= 4 && fake->calls().last().title == QStringLiteral("印刷"), 60000);
        QCOMPARE(fake->calls().last().kind, QStringLiteral("info"));
        QVERIFY2(fake->calls().last().text.contains(QStringLiteral("2 件を送りました")), qPrintable(fake->calls().last().text));
        // Two outputs make one job, not one job each; number-of-documents below confirms that the
        // job holds both.
        QCOMPARE(cups.job_count(), 1);
        QVERIFY(tab.status->text().startsWith(QStringLiteral("印刷: ")));
        QVERIFY(tab.btn_print->isEnabled());
        // Cuts the job number out of the message: from "ジョブ 7）" the first section leaves "7）" and
        // the second "7". With other wording toInt() gives 0 and the job lookups below fail, so
        // this line has to follow the message's text.
        const int job = fake->calls().last().text.section(QStringLiteral("ジョブ "), 1).section(QStringLiteral("）"), 0, 0).toInt();
        QCOMPARE(cups.job_attribute(job, "number-of-documents"), QStringLiteral("2"));
        // The backend writes the job's file while the job is being processed, so it is read only
        // after completion.
        QVERIFY(cups.wait_completed(job));
        const QStringList printed = cups.printed_pdfs(job, home_->path());
        QCOMPARE(printed.size(), 2);
        // The stamped 受付済 beside the form's own name shows that the filled output was printed, not
        // the input form.
        QVERIFY(page_text(printed[0], 0).contains(QStringLiteral("受付済")) && page_text(printed[0], 0).contains(QStringLiteral("alpha")));
        QVERIFY(page_text(printed[1], 0).contains(QStringLiteral("beta")));
        // Written with the Japanese font, which goes with the file.
        QVERIFY(testing::read_bytes(printed[0]).contains("/FontFile2"));

        // From here the printer is stopped on the server itself, so the refusal comes from its
        // real state. The job count has to stay at 1, and the button stays enabled for another
        // try.
        QVERIFY(cups.tool("cupsdisable", {testing::TEST_PRINTER}));
        fake->answer(QStringList{testing::TEST_PRINTER});
        QTest::mouseClick(tab.btn_print, Qt::LeftButton);
        QCOMPARE(fake->calls().last().kind, QStringLiteral("warning"));
        QVERIFY(fake->calls().last().text.contains(QStringLiteral("停止しています")));
        QCOMPARE(cups.job_count(), 1);
        QVERIFY(tab.btn_print->isEnabled());
        QVERIFY(cups.tool("cupsenable", {testing::TEST_PRINTER}));
        fake->answer(QStringList{testing::TEST_PRINTER});
        QTest::mouseClick(tab.btn_print, Qt::LeftButton);
        QCOMPARE(fake->calls().last().kind, QStringLiteral("info"));
        // The same outputs went again without a new run, as a second job.
        QCOMPARE(cups.job_count(), 2);

        // A dialog cancelled sends nothing.
        fake->cancel_next();
        QTest::mouseClick(tab.btn_print, Qt::LeftButton);
        QCOMPARE(cups.job_count(), 2);
    }

    // The page editor prints its pages in the grid's order, as one file.
    void the_page_editor_prints_the_grid() {
        QTemporaryDir dir(QDir::tempPath() + "/kakiro-cups-XXXXXX");
        testing::CupsServer cups(dir.path());
        QVERIFY2(cups.started(), qPrintable(cups.log()));
        testing::ScopedDialogs fake;
        PageEditTab tab(nullptr);
        tab.handle_drop(forms({"first", "second"}));
        QCOMPARE(tab.pages().size(), size_t(2));
        // Both pages are selected and reversed so that the grid's order differs from the order the
        // files were dropped in. Without this, printing the files as dropped would pass as well.
        tab.command(QStringLiteral("select_all"))->trigger();
        tab.command(QStringLiteral("reverse"))->trigger();
        fake->answer(QStringList{testing::TEST_PRINTER});
        tab.command(QStringLiteral("print"))->trigger();
        QCOMPARE(fake->calls().last().kind, QStringLiteral("info"));
        QCOMPARE(cups.job_count(), 1);
        const int job = fake->calls().last().text.section(QStringLiteral("ジョブ "), 1).section(QStringLiteral("）"), 0, 0).toInt();
        QVERIFY(cups.wait_completed(job));
        const QStringList printed = cups.printed_pdfs(job, home_->path());
        // Two source files come out as one PDF of two pages, with `second` on page 0 and `first`
        // on page 1.
        QCOMPARE(printed.size(), 1);
        QVERIFY(page_text(printed[0], 0).contains(QStringLiteral("second")));
        QVERIFY(page_text(printed[0], 1).contains(QStringLiteral("first")));
    }
};

KAKIRO_GUI_TEST(PrintTabsTest);

}  // namespace kakiro

#include "print_tabs_test.moc"
