/*
 * Drives the preview window with mouse and key events and direct calls, and checks both what it
 * shows and what it does to the tab that opened it. A test writes a small PDF, drops it on a
 * visible tab and opens a preview at a zero-based page index. The page picture is rendered in the
 * background, so the tests fetch it through a helper that waits, before a drag and again after a
 * change. Turns and crops are read back from the tab's page list, and in one test from a saved PDF
 * as well.
 */
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <functional>
#include <optional>

#include "page_fixtures.h"
#include "pdf_fixture.h"
#include "pdf_pages/page_edit_tab.h"
#include "pdf_pages/page_grid.h"
#include "pdf_pages/page_preview.h"
#include "pdf_pages/page_list_writer.h"
#include "scripted_dialogs.h"
#include "temp_home.h"
#include "home_test_case.h"
#include "test_registry.h"

namespace kakiro {

// A test owns its tab through a unique_ptr and holds previews as plain pointers. Previews are
// children of the tab, so none may be used after the tab is gone.
class PagePreviewTest : public testing::HomeTestCase {
    Q_OBJECT

    std::unique_ptr<PageEditTab> tab_with_pages(int count, int file_rotate = 0) {
        // The list starts with `count` default pages, 595 x 842 points; only the file's own
        // rotation is set, the same on each.
        QList<testing::FixturePage> pages(count);
        for (testing::FixturePage& page : pages) page.rotate = file_rotate;
        const QString path = home_->file("ten.pdf");
        testing::write_pdf(path, pages);
        // No parent widget is given, so the returned unique_ptr is the tab's only owner.
        auto tab = std::make_unique<PageEditTab>(nullptr);
        tab->resize(700, 900);
        tab->show();
        tab->handle_drop({path});
        return tab;
    }

    // The label showing the page, once the worker's picture has come.
    static QLabel* image_label(PagePreview* preview) {
        // QTRY_VERIFY leaves its function with a plain `return;`, which does not compile in one
        // that returns a pointer, hence the void lambda. On a timeout the failure is recorded and
        // the search below still runs.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!preview->rendering(), 10000); }();
        // The preview has other labels too, such as the hint line; the page is the one that
        // carries a pixmap.
        for (QLabel* label : preview->findChildren<QLabel*>()) {
            if (!label->pixmap().isNull()) return label;
        }
        return nullptr;
    }

    // A left-button drag over the shown picture from `from` to `to`.
    static void drag(PagePreview* preview, QPoint from, QPoint to) {
        // Waiting here means the events reach the finished picture and their positions count in
        // its pixels.
        QLabel* picture = image_label(preview);
        // Sending is synchronous: the preview has handled each event before the next one is built.
        const auto send = [picture](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent event(type, QPointF(at), picture->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
            QCoreApplication::sendEvent(picture, &event);
        };
        // As Qt reports real drags, the press counts its own button as held, the move names no
        // button but keeps the left one held, and the release holds none.
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    // Compares edge by edge, in points. With a picture 640 pixels tall for a page of 842 points, a
    // pixel is about 1.3 points, so the slack forgives an edge about two pixels off.
    static bool near(const pdf::Rect& a, const pdf::Rect& b) {
        const double slack = 3;  // a pixel of the picture is more than a point
        return std::abs(a.x0 - b.x0) < slack && std::abs(a.y0 - b.y0) < slack && std::abs(a.x1 - b.x1) < slack &&
               std::abs(a.y1 - b.y1) < slack;
    }

    // Used in failure messages, to show the crop that was really made.
    static QString text_of(const pdf::Rect& r) {
        return QStringLiteral("(%1, %2, %3, %4)").arg(r.x0).arg(r.y0).arg(r.x1).arg(r.y1);
    }

    // Matches the whole caption, arrows included, so a changed caption makes this return nullptr.
    static QPushButton* button(PagePreview* preview, const QString& text) {
        for (QPushButton* b : preview->findChildren<QPushButton*>()) {
            if (b->text() == text) return b;
        }
        return nullptr;
    }


private slots:

    void label_title_and_image_box() {
        const auto tab = tab_with_pages(10);
        // Entries count from 0 and labels from 1, so entry 2 is page 3 below.
        tab->rotate_entry(2, 90);
        PagePreview* preview = PagePreview::open(tab.get(), 2);
        QCOMPARE(preview->label_text(), QStringLiteral("ページ 3 / 10\u3000回転 90°"));
        QCOMPARE(preview->windowTitle(), QStringLiteral("プレビュー \u2014 ページ 3"));
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        const QSize image = image_label(preview)->pixmap().size();
        // The picture stays within 80 % of the screen and must fill that box in at least one
        // direction. On a 1000 x 800 screen the box is 800 x 640, and the turned page, 842 x 595
        // points, comes to about 800 x 565.
        QVERIFY(image.width() <= int(screen.width() * 0.8) && image.height() <= int(screen.height() * 0.8));
        QVERIFY(image.width() == int(screen.width() * 0.8) || image.height() == int(screen.height() * 0.8));
        QVERIFY(image.width() > image.height());  // a portrait page turned by 90
        preview->close();
    }

    void stepping_clamps_and_clicks_step() {
        const auto tab = tab_with_pages(3);
        PagePreview* preview = PagePreview::open(tab.get(), 0);
        // Under the page, a line says what a click and a drag do.
        const auto* hint = preview->findChild<QLabel*>(QStringLiteral("preview_hint"));
        QVERIFY(hint && hint->isVisible() && hint->text().contains(QStringLiteral("ドラッグで囲んだ範囲にトリミング")));
        // Already at the first page, so stepping back must leave the index at 0 and not wrap to
        // the last.
        QTest::mouseClick(button(preview, QStringLiteral("◀ 前")), Qt::LeftButton);
        QCOMPARE(preview->index(), 0);
        QCOMPARE(preview->label_text(), QStringLiteral("ページ 1 / 3"));
        QTest::mouseClick(image_label(preview), Qt::LeftButton);
        QCOMPARE(preview->index(), 1);
        // From index 1 the first key reaches 2, the last of three pages, and the second must stay
        // there.
        QTest::keyClick(preview, Qt::Key_Right);
        QTest::keyClick(preview, Qt::Key_Right);
        QCOMPARE(preview->index(), 2);
        QTest::keyClick(preview, Qt::Key_Left);
        QCOMPARE(preview->index(), 1);
        // The QPointer turns null once the preview is destroyed, so this checks that Escape
        // deletes the window and does not just hide it. The check retries because deletion may
        // wait for the event loop.
        QPointer<PagePreview> watch(preview);
        QTest::keyClick(preview, Qt::Key_Escape);
        QTRY_VERIFY(watch.isNull());
    }

    void rotating_in_the_preview_updates_the_grid() {
        const auto tab = tab_with_pages(3);
        // All pages are selected first, to show that turning one in the preview leaves the
        // selection as it was.
        QTest::mouseClick(tab->btn_select_all, Qt::LeftButton);
        // Thumbnails arrive later than the pages, so the pointer stays null for a while and has to
        // be waited for.
        QTRY_VERIFY(tab->thumbnail(1));
        QVERIFY(tab->thumbnail(1)->width() < tab->thumbnail(1)->height());
        PagePreview* preview = PagePreview::open(tab.get(), 1);
        QTest::mouseClick(button(preview, QStringLiteral("右90°回転")), Qt::LeftButton);
        QCOMPARE(tab->pages()[1].rot, 90);
        QTRY_VERIFY(tab->thumbnail(1));  // made anew, turned
        QVERIFY(tab->thumbnail(1)->width() > tab->thumbnail(1)->height());
        QCOMPARE(tab->selected(), (std::set<int>{0, 1, 2}));
        QCOMPARE(preview->label_text(), QStringLiteral("ページ 2 / 3\u3000回転 90°"));
        preview->close();
    }

    // The left half of the picture on show, whatever the page's turn, is
    // the part of the page that stays; the saved page shows just that.
    void a_drag_over_the_picture_crops_what_it_spans_data() {
        // The expected crop is in points from the top left, y running down, on the page as its
        // file shows it but before the editor's turn. Turned right by 90, the bottom edge of a 595
        // x 842 page lies at the left of the picture, so the left half is y 421 to 842. With a
        // file rotation of 90 the page already counts as 842 x 595, and its left half is x 0 to
        // 421.
        QTest::addColumn<int>("file_rotate");
        QTest::addColumn<int>("rot");
        QTest::addColumn<double>("x0");
        QTest::addColumn<double>("y0");
        QTest::addColumn<double>("x1");
        QTest::addColumn<double>("y1");
        QTest::newRow("upright") << 0 << 0 << 0.0 << 0.0 << 297.5 << 842.0;
        QTest::newRow("turned right: the left is the page's bottom") << 0 << 90 << 0.0 << 421.0 << 595.0 << 842.0;
        QTest::newRow("upside down: the left is the page's right") << 0 << 180 << 297.5 << 0.0 << 595.0 << 842.0;
        QTest::newRow("turned left: the left is the page's top") << 0 << 270 << 0.0 << 0.0 << 595.0 << 421.0;
        QTest::newRow("turned by its file: as the file shows it") << 90 << 0 << 0.0 << 0.0 << 421.0 << 595.0;
        QTest::newRow("turned by its file and here") << 90 << 90 << 0.0 << 297.5 << 842.0 << 595.0;
    }

    void a_drag_over_the_picture_crops_what_it_spans() {
        QFETCH(int, file_rotate);
        QFETCH(int, rot);
        QFETCH(double, x0);
        QFETCH(double, y0);
        QFETCH(double, x1);
        QFETCH(double, y1);
        const pdf::Rect wanted{x0, y0, x1, y1};
        const auto tab = tab_with_pages(2, file_rotate);
        if (rot) tab->rotate_entry(0, rot);
        PagePreview* preview = PagePreview::open(tab.get(), 0);
        const QSize picture = image_label(preview)->size();
        // Spans the full height and half the width, whatever shape the turned page has on screen.
        drag(preview, QPoint(0, 0), QPoint(picture.width() / 2, picture.height()));
        QVERIFY(tab->pages()[0].crop);
        QVERIFY2(near(*tab->pages()[0].crop, wanted), qPrintable(text_of(*tab->pages()[0].crop)));
        QVERIFY(!tab->pages()[1].crop);  // not selected: left alone
        QVERIFY(preview->label_text().endsWith(QStringLiteral("\u3000トリミング")));
        // The crop starts a new rendering, and the helper waits for it; the old picture would have
        // the wrong shape.
        const QSize cropped = image_label(preview)->pixmap().size();
        // The new picture must have the proportions of the dragged half. For an upright page that
        // is 0.5 * 595 / 842, about 0.35, while the whole page would give 0.71.
        const double aspect = double(cropped.width()) / cropped.height();
        const double half = 0.5 * picture.width() / picture.height();
        QVERIFY2(std::abs(aspect / half - 1) < 0.05, "the preview shows the left half it had");

        const QString out = home_->file("cropped.pdf");
        WriteProgress progress;
        // One entry is written, paired with the copy of the source it comes from.
        QVERIFY(write_page_list({{tab->pages()[0], tab->sources()[0].copy}}, out, progress));
        const pdf::Document written = pdf::Document::open(out);
        const pdf::Rect shown = written.page(0).rect();
        const pdf::Rect crop = *tab->pages()[0].crop;
        // A crop is kept in coordinates from before the editor's turn, so a quarter turn swaps
        // width and height on the saved page: a crop of 595 x 421 comes out as 421 x 595. The
        // file's own rotation is already in those coordinates and is not counted again.
        const bool turned = rot % 180 != 0;
        QVERIFY(std::abs(shown.width() - (turned ? crop.height() : crop.width())) < 1);
        QVERIFY(std::abs(shown.height() - (turned ? crop.width() : crop.height())) < 1);
    }

    // The selection is cropped with the page on show, as one step; a
    // thumbnail takes the crop's shape; undo and the clear button bring
    // the whole pages back.
    void the_selection_is_cropped_with_the_page_and_undone_at_once() {
        const auto tab = tab_with_pages(3);
        // One page gets a different turn, so the equality check below shows that the selection
        // shares one rectangle of the page, not one area of the picture.
        tab->rotate_entry(1, 180);
        QTest::mouseClick(tab->btn_select_all, Qt::LeftButton);
        PagePreview* preview = PagePreview::open(tab.get(), 0);
        const QSize picture = image_label(preview)->size();
        // Three quarters of the width by one quarter of the height, about 446 x 210 points: a wide
        // crop from a tall page, so the thumbnail's shape tells whether it was applied.
        drag(preview, QPoint(picture.width() / 4, picture.height() / 4), QPoint(picture.width(), picture.height() / 2));
        for (const PageEntry& page : tab->pages()) QVERIFY(page.crop && page.crop == tab->pages()[0].crop);
        // A thumbnail may still be there from before the crop, so the test also waits until none
        // is pending.
        QTRY_VERIFY_WITH_TIMEOUT(tab->thumbnail(0) && !tab->thumbnails_pending(), 10000);
        const QImage* thumb = tab->thumbnail(0);
        QVERIFY2(thumb->width() > thumb->height(), "the thumbnail is as wide as the crop");

        // One undo must clear all three crops.
        tab->btn_undo->click();
        for (const PageEntry& page : tab->pages()) QVERIFY(!page.crop);
        tab->btn_redo->click();
        QVERIFY(tab->pages()[2].crop);
        QTest::mouseClick(button(preview, QStringLiteral("トリミング解除")), Qt::LeftButton);
        for (const PageEntry& page : tab->pages()) QVERIFY(!page.crop);
        QTRY_VERIFY_WITH_TIMEOUT(!preview->rendering(), 10000);
        const QSize whole = image_label(preview)->pixmap().size();
        QVERIFY2(whole.width() < whole.height(), "the whole portrait page is back");
        preview->close();
    }

    // A click steps; a drag of a few pixels either way crops nothing.
    void a_tiny_drag_neither_steps_nor_crops() {
        const auto tab = tab_with_pages(2);
        PagePreview* preview = PagePreview::open(tab.get(), 0);
        // It goes 50 pixels across but only 2 down: too far to count as a click, too flat to make
        // a crop.
        drag(preview, QPoint(10, 10), QPoint(60, 12));
        QCOMPARE(preview->index(), 0);
        QVERIFY(!tab->pages()[0].crop);
        preview->close();
    }

    // The preview follows its page when the grid changes, and its turn and
    // crop act on that page alone; when the page is gone it closes with a
    // note. The pages are told apart by their number in the file.
    void the_preview_follows_its_page_through_every_change() {
        struct Case {
            const char* name;
            std::function<void(PageEditTab&, testing::ScopedDialogs&)> change;
            std::optional<int> now_at;  // where page 5 of the file stands afterwards; absent: gone
        };
        // Each case changes the grid while page index 4 is on show. Deleting index 2 moves it to
        // 3, and bringing index 8 to the front moves it to 5.
        const std::vector<Case> cases = {
            {"a page before it deleted", [](PageEditTab& tab, auto&) { page_fixtures::click(tab, 2); tab.command("delete")->trigger(); }, 3},
            {"the page itself deleted", [](PageEditTab& tab, auto&) { page_fixtures::click(tab, 4); tab.command("delete")->trigger(); },
             std::nullopt},
            {"a later page moved to the front", [](PageEditTab& tab, auto&) { page_fixtures::click(tab, 8); tab.command("to_start")->trigger(); }, 5},
            {"a deletion undone", [](PageEditTab& tab, auto&) {
                 // Here the shown page goes from 4 to 3 and back to 4, so the preview has to
                 // follow the undo as well.
                 page_fixtures::click(tab, 0);
                 tab.command("delete")->trigger();
                 tab.command("undo")->trigger();
             }, 4},
            {"every file closed", [](PageEditTab& tab, testing::ScopedDialogs& fake) {
                 // The answer is queued before the command runs, since the command asks for
                 // confirmation.
                 fake->answer(true);
                 tab.command("clear")->trigger();
             }, std::nullopt},
        };
        for (const Case& c : cases) {
            testing::ScopedDialogs fake;
            const auto tab = tab_with_pages(12);
            // A QPointer, because some cases close the preview and may destroy it before the
            // checks below.
            QPointer<PagePreview> preview = PagePreview::open(tab.get(), 4);
            image_label(preview);
            c.change(*tab, fake);
            if (!c.now_at) {
                QVERIFY2(preview.isNull() || !preview->isVisible(), c.name);
                QCOMPARE(fake->calls().last().text, QStringLiteral("表示していたページがなくなったため、プレビューを閉じました。"));
                continue;
            }
            QCOMPARE(preview->index(), *c.now_at);
            QCOMPARE(preview->label_text(), QStringLiteral("ページ %1 / %2").arg(*c.now_at + 1).arg(tab->pages().size()));
            // Index 0 is selected unless the shown page stands there itself.
            page_fixtures::click(*tab, *c.now_at == 0 ? 1 : 0);  // another page selected: the commands act on the one shown
            preview->rotate(90);
            image_label(preview);
            drag(preview, QPoint(5, 5), QPoint(60, 60));
            // The file is opened once and no page is duplicated, so `pno` identifies a page
            // wherever the change has moved it.
            for (size_t i = 0; i < tab->pages().size(); ++i) {
                const PageEntry& page = tab->pages()[i];
                const bool shown = page.pno == 4;
                QCOMPARE(page.rot, shown ? 90 : 0);
                QCOMPARE(page.crop.has_value(), shown);
            }
            QCOMPARE(tab->pages()[size_t(*c.now_at)].pno, 4);
            preview->close();
        }
    }

    void double_click_opens_a_preview_per_click() {
        const auto tab = tab_with_pages(2);
        // One cell width plus 75 pixels falls in the second column of the first row, which is
        // index 1.
        const QPoint at(CELL_W + 75, 100);
        for (int n = 1; n <= 2; ++n) {
            QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), tab->canvas->viewport()->mapToGlobal(QPointF(at)),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(tab->canvas->viewport(), &dbl);
            const QList<PagePreview*> previews = tab->findChildren<PagePreview*>();
            // The first preview stays open, so the second double click must bring the count to 2.
            QCOMPARE(previews.size(), n);
            QCOMPARE(previews.last()->index(), 1);
        }
    }
};

KAKIRO_GUI_TEST(PagePreviewTest);

}  // namespace kakiro

#include "page_preview_test.moc"
