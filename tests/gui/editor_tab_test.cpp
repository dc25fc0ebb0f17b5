/*
 * Drives the template editor's tab with clicks, wheel turns, dropped files and scripted dialogs,
 * then compares its labels, model, scroll bars and page pictures with worked-out values. Sample
 * PDFs are written under the test's home first and reach the tab through handle_drop or the open
 * button. Two measures of zoom run through the tests: the label's percentage is relative to the
 * fitted width, while tab->zoom() is canvas pixels per page point. Labels, page index and scroll
 * positions are compared right after an action, but refits after a resize and finished page
 * pictures arrive later and are polled for.
 */
#include <QGraphicsPixmapItem>
#include <QLabel>
#include <QLineF>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

#include "editor/editor_tab.h"
#include "editor_fixtures.h"
#include "editor/editor_toolbar.h"
#include "editor/field_panel.h"
#include "pdf_fixture.h"
#include "scripted_dialogs.h"
#include "temp_home.h"
#include "test_files.h"
#include "home_test_case.h"
#include "test_registry.h"

namespace kakiro {
namespace {

// Sends a press and a release to the button's centre, as no position is given, so the tests take
// the path of a user's click rather than calling the tab's methods.
void click_button(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace

// The page view of the template editor: opening samples, paging, zoom.
class EditorTabTest : public testing::HomeTestCase {
    Q_OBJECT

    QString pdf(const QString& name, int pages = 1) { return testing::write_a4_sample(home_->file(name), pages); }

    // A shown tab whose canvas is narrower than the fitted width of 720.
    static std::unique_ptr<EditorTab> shown_tab() { return testing::shown_editor(900, 700); }


private slots:

    // The tab here is neither shown nor given a sample, so these are the values it has straight
    // from its constructor.
    void starts_empty_with_its_texts() {
        EditorTab tab(nullptr);
        QCOMPARE(tab.toolbar->page_lbl->text(), QStringLiteral("-"));
        QCOMPARE(tab.toolbar->zoom_lbl->text(), QStringLiteral("100%"));
        QCOMPARE(tab.toolbar->name_entry->text(), QStringLiteral("新規テンプレート"));
        QCOMPARE(tab.model().template_name, QStringLiteral("新規テンプレート"));
        QVERIFY(!tab.panel->btn_undo->isEnabled());
        QVERIFY(!tab.panel->btn_redo->isEnabled());
        QCOMPARE(tab.panel->size_spin->value(), 9);
        QCOMPARE(tab.panel->width(), 240);
        QCOMPARE(tab.panel->flist->count(), 0);
        QVERIFY(!tab.display().whole());
        QVERIFY(tab.display().page_rect().isEmpty());
        // QLineEdit::setText emits textChanged but not textEdited, so this holds only while the
        // model also follows names set by code.
        tab.toolbar->name_entry->setText(QStringLiteral("見積書"));
        QCOMPARE(tab.model().template_name, QStringLiteral("見積書"));
    }

    void zoom_steps_by_the_buttons_and_the_wheel() {
        const auto tab = shown_tab();
        testing::ScopedDialogs fake;
        tab->handle_drop({pdf("form.pdf")});
        const QLabel* label = tab->toolbar->zoom_lbl;
        // Each click multiplies the factor by 1.25 and the label cuts off the fraction: seven
        // clicks give 4.768, shown as 476%, not 477%. The eighth would give 596% and is held at
        // 500%; the repeated last entry checks that a click at the limit changes nothing.
        const QStringList up{"125%", "156%", "195%", "244%", "305%", "381%", "476%", "500%", "500%"};
        for (const QString& expected : up) {
            click_button(tab->toolbar->btn_zoom_in);
            QCOMPARE(label->text(), expected);
        }
        click_button(tab->toolbar->btn_fit);
        // Downwards the factor is divided by 1.25 from the fitted 100%: four clicks give 0.4096,
        // shown as 40%. The seventh would reach 20.9% and is held at 25%, where the eighth leaves
        // it.
        const QStringList down{"80%", "64%", "51%", "40%", "32%", "26%", "25%", "25%"};
        for (const QString& expected : down) {
            click_button(tab->toolbar->btn_zoom_out);
            QCOMPARE(label->text(), expected);
        }
        // A Ctrl turn zooms about the pointer: the page point under it stays.
        click_button(tab->toolbar->btn_fit);
        QWidget* viewport = tab->canvas->viewport();
        for (const int delta : {120, 120, -120}) {
            const QPoint pointer(300, 400);
            const QPointF under = tab->view().to_page(tab->canvas->mapToScene(pointer));
            testing::wheel(viewport, delta, Qt::ControlModifier, pointer);
            const QPointF after = tab->view().to_page(tab->canvas->mapToScene(pointer));
            // The distance is in page points; times the zoom it is in canvas pixels. One pixel is
            // allowed because scroll bars hold whole numbers, so the spot cannot be kept exactly.
            QVERIFY(QLineF(under, after).length() * tab->zoom() <= 1.0);
        }
        // A notch up multiplies by 1.1 and a notch down divides by it, so up, up, down ends at
        // 1.1. Had a notch down multiplied by 0.9, the result would be 1.089 and the label 108%.
        QCOMPARE(label->text(), QStringLiteral("110%"));
        click_button(tab->toolbar->btn_fit);
        testing::wheel(viewport, -120, Qt::ControlModifier);
        // 1 / 1.1 is 0.909, cut to 90%.
        QCOMPARE(label->text(), QStringLiteral("90%"));

        click_button(tab->toolbar->btn_fit);
        QCOMPARE(label->text(), QStringLiteral("100%"));
        // The canvas is narrower than 720 here, so the page is 720 wide.
        QVERIFY(viewport->width() < EditorTab::MIN_FIT_WIDTH);
        QCOMPARE(qRound(tab->display().page_rect().width()), EditorTab::MIN_FIT_WIDTH);
        // The sample page is 595 points wide, so the fitted 100% stands for about 1.21 pixels per
        // point.
        QCOMPARE(tab->zoom(), EditorTab::MIN_FIT_WIDTH / 595.0);
        QVERIFY(fake->calls().isEmpty());
    }

    // While fitted to the width, a wider or narrower window refits the
    // page; a zoom of the user's own stays as it is.
    void fit_width_follows_the_canvas() {
        // Starts at 1400 rather than with shown_tab(), whose canvas is below MIN_FIT_WIDTH: there
        // the page stays 720 wide and would not show whether it follows the canvas.
        auto tab = std::make_unique<EditorTab>(nullptr);
        tab->resize(1400, 700);
        tab->show();
        tab->handle_drop({pdf("form.pdf")});
        const auto page_width = [&tab] { return qRound(tab->display().page_rect().width()); };
        const int width = tab->canvas->viewport()->width();
        QVERIFY(width > EditorTab::MIN_FIT_WIDTH);
        QCOMPARE(page_width(), width);
        tab->resize(1700, 700);
        // The refit may come after resize() returns. The macro evaluates both sides again on each
        // try, so the page is compared with the viewport's current width, not with one read too
        // early.
        QTRY_COMPARE(page_width(), tab->canvas->viewport()->width());
        QVERIFY(page_width() > width);
        tab->resize(900, 700);
        QTRY_COMPARE(page_width(), EditorTab::MIN_FIT_WIDTH);
        click_button(tab->toolbar->btn_zoom_in);
        const int zoomed = page_width();
        tab->resize(1400, 700);
        // That nothing happens cannot be polled for: the wait gives a late refit time to arrive,
        // so that the comparison below would catch it.
        QTest::qWait(200);
        QCOMPARE(page_width(), zoomed);
    }

    // The first half runs without a sample: zooming, paging and scrolling must leave the factor at
    // 1.0 and the page label at "-". The second half needs a page taller than the canvas; A4 at
    // 720 pixels wide is about 1019 high in a 700 pixel window, which leaves room for the two
    // steps down.
    void wheel_scrolls_one_tenth_and_nothing_happens_without_a_sample() {
        const auto tab = shown_tab();
        QWidget* viewport = tab->canvas->viewport();
        testing::wheel(viewport, 120, Qt::ControlModifier);
        click_button(tab->toolbar->btn_zoom_in);
        click_button(tab->toolbar->btn_next);
        testing::wheel(viewport, -120, Qt::NoModifier);
        QCOMPARE(tab->zoom_factor(), 1.0);
        QCOMPARE(tab->toolbar->zoom_lbl->text(), QStringLiteral("100%"));
        QCOMPARE(tab->toolbar->page_lbl->text(), QStringLiteral("-"));

        tab->handle_drop({pdf("form.pdf")});
        QScrollBar* bar = tab->canvas->verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        // Integer division, so the expected step is a whole number of pixels, as the scroll bar's
        // values are.
        const int unit = viewport->height() / 10;
        testing::wheel(viewport, -120, Qt::NoModifier);
        QCOMPARE(bar->value(), unit);
        testing::wheel(viewport, 0, Qt::NoModifier);  // no delta scrolls down
        QCOMPARE(bar->value(), 2 * unit);
        testing::wheel(viewport, 120, Qt::NoModifier);
        QCOMPARE(bar->value(), unit);
    }

    // page_index counts from 0 and the label from 1: with three pages the last is index 2, shown
    // as 3/3. A click past either end leaves both unchanged.
    void paging_stops_at_both_ends() {
        const auto tab = shown_tab();
        tab->handle_drop({pdf("three.pdf", 3)});
        QCOMPARE(tab->toolbar->page_lbl->text(), QStringLiteral("ページ 1/3"));
        click_button(tab->toolbar->btn_prev);
        QCOMPARE(tab->model().page_index, 0);
        click_button(tab->toolbar->btn_next);
        click_button(tab->toolbar->btn_next);
        QCOMPARE(tab->toolbar->page_lbl->text(), QStringLiteral("ページ 3/3"));
        click_button(tab->toolbar->btn_next);
        QCOMPARE(tab->model().page_index, 2);
        QCOMPARE(tab->toolbar->page_lbl->text(), QStringLiteral("ページ 3/3"));
    }

    void drops_and_the_dialog_open_the_first_pdf() {
        const auto tab = shown_tab();
        testing::ScopedDialogs fake;
        const QString form = pdf("FORM.PDF");
        // The text file ahead of the PDF is passed over, the upper-case extension counts as a PDF,
        // and b.pdf is ignored because FORM.PDF comes first.
        tab->handle_drop({home_->file("notes.txt"), form, pdf("b.pdf")});
        QCOMPARE(tab->pdf_path(), form);
        tab->handle_drop({home_->file("notes.txt")});
        QCOMPARE(tab->pdf_path(), form);

        const QString other = pdf("other.pdf", 2);
        fake->answer(other);
        click_button(tab->toolbar->btn_open);
        // The file dialog being the first recorded call also shows that the drop without a PDF
        // before it raised no message.
        QCOMPARE(fake->calls().front().title, QStringLiteral("PDFを選択"));
        QCOMPARE(fake->calls().front().text, QStringLiteral("PDF (*.pdf)"));
        QCOMPARE(tab->pdf_path(), other);
        click_button(tab->toolbar->btn_open);  // cancelled
        QCOMPARE(tab->pdf_path(), other);
    }

    // The fields stay; the new sample opens at the top of page 1, fitted.
    void a_second_sample_keeps_the_fields_and_opens_fitted_at_the_top() {
        testing::ScopedDialogs fake;
        const auto tab = shown_tab();
        tab->handle_drop({pdf("a.pdf", 3)});
        // Neither field has a font size, yet the list shows 9pt. The comparison with these records
        // after the second sample opens also checks that no such default is written into them.
        const Json fields = Json::parse(R"([{"type": "fixed", "value": "A", "page": 0, "x": 10, "y": 20},
                                            {"type": "fixed", "value": "B", "page": 1, "x": 10, "y": 20}])");
        tab->replace_fields(fields);
        click_button(tab->toolbar->btn_zoom_in);
        click_button(tab->toolbar->btn_next);
        // The list holds the current page's fields only: B is on page index 1, and A comes back
        // once the new sample opens at page 1.
        QCOMPARE(testing::list_rows(*tab), QStringList{"[固定文字] 9pt  B"});
        tab->canvas->verticalScrollBar()->setValue(400);
        tab->canvas->horizontalScrollBar()->setValue(100);
        // setValue clamps to the bar's range, so this makes sure both bars really moved; otherwise
        // the zeros expected below would prove nothing.
        QVERIFY(tab->canvas->verticalScrollBar()->value() > 0 && tab->canvas->horizontalScrollBar()->value() > 0);
        tab->handle_drop({pdf("b.pdf", 2)});
        QCOMPARE(tab->model().page_index, 0);
        QCOMPARE(tab->toolbar->page_lbl->text(), QStringLiteral("ページ 1/2"));
        QCOMPARE(tab->toolbar->zoom_lbl->text(), QStringLiteral("100%"));
        QCOMPARE(tab->canvas->verticalScrollBar()->value(), 0);
        QCOMPARE(tab->canvas->horizontalScrollBar()->value(), 0);
        QVERIFY(records_of(tab->model().fields) == fields);
        QCOMPARE(testing::list_rows(*tab), QStringList{"[固定文字] 9pt  A"});
        QCOMPARE(fake->calls().size(), 1);  // a form of 2 pages, not 3: the note
        QCOMPARE(fake->calls().last().kind, QStringLiteral("warning"));
    }

    void a_sample_that_does_not_open_keeps_the_shown_one_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");  // "" for MuPDF's own words
        QTest::newRow("not a PDF") << "text" << "";
        QTest::newRow("no pages") << "empty" << "ページがありません";
        QTest::newRow("user password") << "locked" << "パスワードで保護されています";
    }
    // The tab is first taken to page 2 and 125%, since opening a sample resets both to page 1 and
    // 100%: a failed open that touched the view would show in the checks at the end.
    void a_sample_that_does_not_open_keeps_the_shown_one() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const auto tab = shown_tab();
        testing::ScopedDialogs fake;
        const QString good = pdf("good.pdf", 2);
        tab->handle_drop({good});
        click_button(tab->toolbar->btn_next);
        click_button(tab->toolbar->btn_zoom_in);
        const QString bad = home_->file(kind + ".pdf");
        if (kind == "text") testing::write_bytes(bad, "this is not a PDF");
        if (kind == "empty") testing::write_pdf(bad, {});
        // Encrypts a copy of the good sample, which must therefore exist already. The qpdf program
        // has to be on the path: if it cannot be started, execute() returns -2 and the row fails
        // here.
        if (kind == "locked") QCOMPARE(QProcess::execute("qpdf", {"--encrypt", "user", "owner", "256", "--", good, bad}), 0);
        tab->handle_drop({bad});
        QCOMPARE(fake->calls().size(), 1);
        QCOMPARE(fake->calls().front().kind, QStringLiteral("warning"));
        QCOMPARE(fake->calls().front().title, QStringLiteral("確認"));
        const QString head = QStringLiteral("開けませんでした: ") + bad + "\n";
        QVERIFY(fake->calls().front().text.startsWith(head));
        if (!reason.isEmpty()) QCOMPARE(fake->calls().front().text, head + reason);
        QCOMPARE(tab->pdf_path(), good);
        QCOMPARE(tab->model().page_index, 1);
        QCOMPARE(tab->toolbar->page_lbl->text(), QStringLiteral("ページ 2/2"));
        QCOMPARE(tab->toolbar->zoom_lbl->text(), QStringLiteral("125%"));
        click_button(tab->toolbar->btn_prev);  // the kept document still works
        QCOMPARE(tab->toolbar->page_lbl->text(), QStringLiteral("ページ 1/2"));
    }

    // A long narrow page fitted to 720 pixels already needs more pixels
    // than the whole picture's bound (37 million at 100%, 25 times that at
    // 500%): the whole page is coarser and the part in view is sharp, both
    // within the bound, wherever the view is.
    void page_pictures_stay_within_their_bound_at_any_zoom() {
        const auto tab = shown_tab();
        testing::FixturePage long_page;
        long_page.media_box = {0, 0, 200, 14400};
        const QString path = home_->file("long.pdf");
        testing::write_pdf(path, {long_page});
        tab->handle_drop({path});
        const PageDisplay& display = tab->display();
        const auto pixels = [](const QGraphicsPixmapItem* item) {
            return double(item->pixmap().width()) * item->pixmap().height();
        };
        // The clicks add up, as nothing resets the zoom between rounds: 100%, then 125%, then
        // seven more clicks, which reach the 500% limit.
        for (const int step : {0, 1, 7}) {
            for (int i = 0; i < step; ++i) click_button(tab->toolbar->btn_zoom_in);
            QScrollBar* bar = tab->canvas->verticalScrollBar();
            // The maximum is read after the clicks because the bar's range grows with the zoom;
            // the three positions are the top, middle and bottom of the page.
            for (const int scroll : {0, bar->maximum() / 2, bar->maximum()}) {
                bar->setValue(scroll);
                QTRY_VERIFY(display.settled());
                QVERIFY(display.whole() && display.detail());
                QVERIFY(pixels(display.whole()) <= PageDisplay::WHOLE_PAGE_PIXELS);
                QVERIFY(pixels(display.detail()) <= PageDisplay::WHOLE_PAGE_PIXELS);
                // Both cover the page at the full zoom: canvas = shown point x zoom.
                const QRectF whole = display.whole()->sceneBoundingRect();
                // The tolerance is two page points, 7.2 pixels at the fitted zoom of 720 / 200 =
                // 3.6. The coarse picture has a whole number of pixels and is stretched to the
                // page, so a rounding of one of its pixels spans several on the canvas.
                QVERIFY(std::abs(whole.width() - 200 * tab->zoom()) < 2 * tab->zoom());
                QVERIFY(std::abs(whole.height() - 14400 * tab->zoom()) < 2 * tab->zoom());
                // A scale of 1 means the detail is drawn pixel for pixel and not stretched like
                // the whole page's picture.
                QCOMPARE(display.detail()->scale(), 1.0);
                // The viewport may reach beyond the page, where there is nothing to render, so
                // only its overlap with the page has to be covered.
                const QRectF visible =
                    tab->canvas->mapToScene(tab->canvas->viewport()->rect()).boundingRect() & display.page_rect();
                QVERIFY(display.detail()->sceneBoundingRect().adjusted(-1, -1, 1, 1).contains(visible));
            }
        }
    }
};

KAKIRO_GUI_TEST(EditorTabTest);

}  // namespace kakiro

#include "editor_tab_test.moc"
