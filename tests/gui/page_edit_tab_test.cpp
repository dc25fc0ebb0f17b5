/*
 * Drives the page editor tab as a user would, with synthetic mouse events on its grid, button
 * clicks and dropped paths, then checks pages, selection, status text and written PDFs. A test
 * writes labelled PDFs into a temporary home, loads them by a drop, acts on the tab, and reads the
 * tab's state or reopens the saved file. Message boxes and file pickers are answered by a scripted
 * fake: answers are queued before the click that consumes them, and the recorded calls are checked
 * afterwards. Thumbnails come from workers, so a test waits before looking at one.
 */
#include <QFileInfo>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include "engine/pdf/document.h"
#include "page_fixtures.h"
#include "scripted_dialogs.h"
#include "temp_home.h"
#include "test_files.h"
#include "home_test_case.h"
#include "test_registry.h"

namespace kakiro {
namespace {

using page_fixtures::cell_centre;
using page_fixtures::click;
using page_fixtures::NONE;
using page_fixtures::page_labels;
using page_fixtures::send_mouse;
using page_fixtures::wait_for_thumbnails;

// Reopens the file from disk, so the angles are the saved ones and not the tab's own state. They
// are degrees in page order, to be read beside page_labels.
QList<int> page_rotations(const QString& path) {
    const pdf::Document doc = pdf::Document::open(path);
    QList<int> rotations;
    for (int i = 0; i < doc.page_count(); ++i) rotations << doc.page(i).rotation();
    return rotations;
}

}  // namespace

// cancel_refusal_and_failure_write_nothing lists the files in home_ and expects just its own
// a.pdf, so a test must not find files there that another one left.
class PageEditTabTest : public testing::HomeTestCase {
    Q_OBJECT

    QString pdf(const QString& name, int pages, int first = 1, int rotate = 0) {
        // Labels count up from first: pdf("b.pdf", 1, 3) holds the single page P3, which cannot be
        // mistaken for P1 or P2 of another file.
        return page_fixtures::labelled_pdf(*home_, name, pages, first, rotate);
    }

    static std::unique_ptr<PageEditTab> tab_with(const QStringList& paths) { return page_fixtures::tab_with(paths); }

    // QCOMPARE is a macro and would split a bare braced list at its commas; the parentheses of
    // this call keep set_of({3, 4}) one argument.
    static std::set<int> set_of(std::initializer_list<int> items) { return std::set<int>(items); }


private slots:

    void drops_add_pdfs_and_warn_once_per_bad_file() {
        // Must exist before tab_with, because the drop made in there already raises the warning.
        testing::ScopedDialogs fake;
        testing::write_bytes(home_->file("broken.pdf"), "not a pdf");
        const QString a = pdf("a.PDF", 2);
        const QString b = pdf("b.pdf", 1, 3);
        // The folder and notes.txt, which is never created, pass in silence, broken.pdf is warned
        // about, and the rest give 2 + 1 + 2 = 5 pages. The capital suffix of a.PDF has to be
        // accepted too.
        const auto tab = tab_with({home_->path(), home_->file("notes.txt"), a, home_->file("broken.pdf"), b, a});
        QCOMPARE(tab->cols(), 4);
        QCOMPARE(tab->pages().size(), size_t(5));
        QCOMPARE(tab->sources().size(), size_t(3));  // the same file twice is two sources
        QCOMPARE(fake->calls().size(), 1);
        QCOMPARE(fake->calls().front().title, QStringLiteral("Kakiro"));
        QVERIFY(fake->calls().front().text.startsWith(QStringLiteral("開けませんでした:\n") + home_->file("broken.pdf") + "\n"));
        // MuPDF's English words go under 詳細, not into the message.
        QVERIFY2(fake->calls().front().text.endsWith(QStringLiteral("壊れています")), qPrintable(fake->calls().front().text));
        QVERIFY(!fake->calls().front().detail.isEmpty());
        QCOMPARE(tab->status_text(),
                 QStringLiteral("5 ページ / 3 ファイル\u3000選択 0\u3000（クリック選択・Ctrl/Shiftで複数・ドラッグで並べ替え）"));
        wait_for_thumbnails(*tab);
        for (int i = 0; i < 5; ++i) QVERIFY(tab->thumbnail(i));

        const QString before = tab->status_text();
        tab->handle_drop({home_->file("notes.txt"), home_->path()});
        QCOMPARE(tab->status_text(), before);
        QCOMPARE(fake->calls().size(), 1);
    }

    // The files are opened on a worker: the window takes its events
    // meanwhile, with the tab closed to commands until the pages are in.
    void files_open_off_the_window() {
        PageEditTab tab(nullptr);
        tab.show();
        // Stays empty if the timer never fires, so the comparison below fails both when no events
        // are processed and when the tab is still enabled.
        std::optional<bool> enabled_meanwhile;
        // The test runs no event loop of its own before the check, so this can fire only from
        // inside handle_drop.
        QTimer::singleShot(0, &tab, [&] { enabled_meanwhile = tab.isEnabled(); });
        tab.handle_drop({pdf("a.pdf", 3)});
        QCOMPARE(enabled_meanwhile, std::optional<bool>(false));
        // handle_drop returns once the load has finished, so no wait is needed here.
        QVERIFY(tab.isEnabled());
        QCOMPARE(tab.pages().size(), size_t(3));
    }

    void password_protected_pdf_is_refused_with_its_reason() {
        const QString plain = pdf("plain.pdf", 1);
        const QString locked = home_->file("locked.pdf");
        // Needs the qpdf program on the PATH. execute returns its exit code, or a negative value
        // if it cannot be started, so a missing tool fails here and not in the checks of the tab.
        QCOMPARE(QProcess::execute("qpdf", {"--encrypt", "user", "owner", "256", "--", plain, locked}), 0);
        testing::ScopedDialogs fake;
        const auto tab = tab_with({locked, plain});
        // A refused file does not stop the drop: plain.pdf, listed after it, still gives its page.
        QCOMPARE(tab->pages().size(), size_t(1));
        QCOMPARE(fake->calls().size(), 1);
        QCOMPARE(fake->calls().front().text,
                 QStringLiteral("開けませんでした:\n%1\nパスワードで保護されています").arg(locked));
    }

    void unrenderable_page_gets_a_placeholder_and_one_warning() {
        // Three pages counted, two of them missing from the page tree.
        QByteArray bytes = testing::make_pdf({testing::FixturePage{}, testing::FixturePage{}, testing::FixturePage{}});
        // /Kids is shortened but the page count still says three. The search text must match the
        // fixture writer's spacing exactly, since replace does nothing without a match and the
        // pages would then all render.
        bytes.replace("/Kids [4 0 R 6 0 R 8 0 R ]", "/Kids [4 0 R ]");
        testing::write_bytes(home_->file("holes.pdf"), bytes);
        testing::ScopedDialogs fake;
        const auto tab = tab_with({home_->file("holes.pdf"), pdf("ok.pdf", 1)});
        // Three counted pages plus one from ok.pdf: the missing ones keep their places at 1 and 2.
        QCOMPARE(tab->pages().size(), size_t(4));
        wait_for_thumbnails(*tab);
        QVERIFY(tab->thumbnail(0));
        QVERIFY(tab->thumbnail_failed(1));
        QVERIFY(tab->thumbnail_failed(2));
        QVERIFY(tab->thumbnail(3));
        // Two pages failed, but they belong to one file, so there is one box.
        QCOMPARE(fake->calls().size(), 1);
        QVERIFY(fake->calls().front().text.startsWith(QStringLiteral("ページを表示できませんでした:\n") + home_->file("holes.pdf")));
        tab->handle_drop({pdf("more.pdf", 1)});  // later relayouts draw the placeholder without asking again
        wait_for_thumbnails(*tab);
        QCOMPARE(fake->calls().size(), 1);
    }

    void selection_by_mouse() {
        const auto tab = tab_with({pdf("a.pdf", 10)});
        click(*tab, 7);
        QCOMPARE(tab->selected(), set_of({7}));
        QCOMPARE(tab->anchor(), std::optional<int>(7));
        // Shift selects from the anchor to the click, here backwards from 7 to 3, and leaves the
        // anchor where it was.
        click(*tab, 3, Qt::ShiftModifier);
        QCOMPARE(tab->selected(), set_of({3, 4, 5, 6, 7}));
        QCOMPARE(tab->anchor(), std::optional<int>(7));
        // Ctrl takes page 5 out of the selection yet makes it the anchor, which the last Shift
        // click relies on.
        click(*tab, 5, Qt::ControlModifier);
        QCOMPARE(tab->selected(), set_of({3, 4, 6, 7}));
        QCOMPARE(tab->anchor(), std::optional<int>(5));

        // A press on empty canvas with Ctrl changes nothing; a plain one empties
        // the selection and keeps the anchor for a later Shift press.
        const QPoint empty(3 * CELL_W + 75, 2 * CELL_H + 100);  // after the last page
        // The point is in column 3 of row 2, which would be index 11, while the ten pages end at
        // index 9.
        send_mouse(tab->canvas->viewport(), QEvent::MouseButtonPress, empty, Qt::ControlModifier, Qt::LeftButton);
        QCOMPARE(tab->selected(), set_of({3, 4, 6, 7}));
        send_mouse(tab->canvas->viewport(), QEvent::MouseButtonRelease, empty, NONE, Qt::NoButton);
        send_mouse(tab->canvas->viewport(), QEvent::MouseButtonPress, empty, NONE, Qt::LeftButton);
        send_mouse(tab->canvas->viewport(), QEvent::MouseButtonRelease, empty, NONE, Qt::NoButton);
        QVERIFY(tab->selected().empty());
        QCOMPARE(tab->anchor(), std::optional<int>(5));
        click(*tab, 8, Qt::ShiftModifier);
        QCOMPARE(tab->selected(), set_of({5, 6, 7, 8}));
        QCOMPARE(tab->status_text().contains(QStringLiteral("選択 4")), true);
    }

    void shift_without_anchor_and_collapse_on_release() {
        const auto tab = tab_with({pdf("a.pdf", 6)});
        // With no anchor yet, Shift acts as a plain click and sets the anchor to 2, from which the
        // next Shift click reaches 4.
        click(*tab, 2, Qt::ShiftModifier);
        QCOMPARE(tab->selected(), set_of({2}));
        QCOMPARE(tab->anchor(), std::optional<int>(2));
        click(*tab, 4, Qt::ShiftModifier);
        QCOMPARE(tab->selected(), set_of({2, 3, 4}));

        // A press on a selected page may begin a drag of the whole selection, so the selection can
        // shrink to that page only when the button comes up without a move.
        const QPoint at = cell_centre(3, tab->cols());
        send_mouse(tab->canvas->viewport(), QEvent::MouseButtonPress, at, NONE, Qt::LeftButton);
        QCOMPARE(tab->selected(), set_of({2, 3, 4}));  // unchanged at the press
        send_mouse(tab->canvas->viewport(), QEvent::MouseButtonRelease, at, NONE, Qt::NoButton);
        QCOMPARE(tab->selected(), set_of({3}));
    }

    void drags_start_at_six_pixels_and_move_the_selection() {
        const auto tab = tab_with({pdf("a.pdf", 5)});  // A B C D E
        click(*tab, 1);
        click(*tab, 3, Qt::ControlModifier);
        QWidget* viewport = tab->canvas->viewport();
        const QPoint start = cell_centre(3, tab->cols());
        send_mouse(viewport, QEvent::MouseButtonPress, start, NONE, Qt::LeftButton);
        // (5, 5) is about 7.1 pixels away in a straight line and still starts no drag, while (6,
        // 0) does: the distance is taken along each axis, not along the diagonal.
        send_mouse(viewport, QEvent::MouseMove, start + QPoint(5, 5), NONE, Qt::LeftButton);
        QVERIFY(!tab->marker());
        send_mouse(viewport, QEvent::MouseMove, start + QPoint(6, 0), NONE, Qt::LeftButton);
        QVERIFY(tab->marker());
        const QPoint end(2 * CELL_W + 100, CELL_H + 50);  // the end of the sequence
        send_mouse(viewport, QEvent::MouseMove, end, NONE, Qt::LeftButton);
        // The pointer is past the middle of column 2 in row 1, which gives 4 + 3 = 7; with five
        // pages that is cut to 5.
        QCOMPARE(*tab->marker(), 5);
        send_mouse(viewport, QEvent::MouseButtonRelease, end, NONE, Qt::NoButton);
        QVERIFY(!tab->marker());
        QList<int> order;
        for (const PageEntry& p : tab->pages()) order << p.pno;
        // B and D land behind A C E in their old order. The selection follows them to 3 and 4, and
        // the anchor ends on the first page of the moved block.
        QCOMPARE(order, (QList<int>{0, 2, 4, 1, 3}));
        QCOMPARE(tab->selected(), set_of({3, 4}));
        QCOMPARE(tab->anchor(), std::optional<int>(3));
    }

    void drag_from_empty_canvas_does_nothing() {
        const auto tab = tab_with({pdf("a.pdf", 3)});
        click(*tab, 0);
        QWidget* viewport = tab->canvas->viewport();
        // The three pages fill columns 0 to 2, so column 3 of the first row is empty.
        const QPoint empty(3 * CELL_W + 20, 20);
        // Shift keeps the selection, which a plain press here would empty, so the last check can
        // tell that the drag changed nothing.
        send_mouse(viewport, QEvent::MouseButtonPress, empty, Qt::ShiftModifier, Qt::LeftButton);
        send_mouse(viewport, QEvent::MouseMove, QPoint(10, 10), NONE, Qt::LeftButton);
        QVERIFY(!tab->marker());
        send_mouse(viewport, QEvent::MouseButtonRelease, QPoint(10, 10), NONE, Qt::NoButton);
        QCOMPARE(tab->pages()[0].pno, 0);
        QCOMPARE(tab->selected(), set_of({0}));
    }

    void written_pdfs_keep_order_and_rotation() {
        testing::ScopedDialogs fake;
        const auto tab = tab_with({pdf("見積.PDF", 3), pdf("turned.pdf", 2, 4, 90)});  // P1 P2 P3 P4 P5
        // Rotate P2 left and P4 right (own 90 + 90 = 180); move P5 to the front.
        click(*tab, 1);
        QTest::mouseClick(tab->btn_rotate_left, Qt::LeftButton);
        QCOMPARE(tab->pages()[1].rot, 270);
        click(*tab, 3);
        QTest::mouseClick(tab->btn_rotate_right, Qt::LeftButton);
        click(*tab, 4);
        QWidget* viewport = tab->canvas->viewport();
        // Page 4 is alone in the second row. Dropping it at x = 10, left of the middle of the
        // first cell, gives insertion index 0.
        send_mouse(viewport, QEvent::MouseButtonPress, cell_centre(4, 4), NONE, Qt::LeftButton);
        send_mouse(viewport, QEvent::MouseMove, QPoint(10, 100), NONE, Qt::LeftButton);
        send_mouse(viewport, QEvent::MouseButtonRelease, QPoint(10, 100), NONE, Qt::NoButton);

        const QString all = home_->file("out/all.pdf");
        // The folder has to exist first: saving into a missing one ends in an error box, as
        // cancel_refusal_and_failure_write_nothing shows.
        QDir().mkpath(home_->file("out"));
        fake->answer(all);
        QTest::mouseClick(tab->btn_save_all, Qt::LeftButton);
        const testing::DialogCall& save = fake->calls()[0];
        QCOMPARE(save.title, QStringLiteral("書き出し先"));
        // The suggested name comes from the first source opened, although P5 from turned.pdf is
        // now in front.
        QCOMPARE(save.extra, QStringLiteral("見積_編集済.pdf"));
        QCOMPARE(save.detail, home_->path() + QStringLiteral("|pdf"));
        QCOMPARE(fake->calls()[1].title, QStringLiteral("結果"));
        QCOMPARE(fake->calls()[1].text, QStringLiteral("5 ページを書き出しました:\n") + all);
        QCOMPARE(page_labels(all), (QStringList{"P5", "P1", "P2", "P3", "P4"}));
        // The file's own angle plus the turn made in the tab: P5 90 + 0, P2 0 + 270, P4 90 + 90 =
        // 180.
        QCOMPARE(page_rotations(all), (QList<int>{90, 0, 270, 0, 180}));

        // Extract writes in sequence order whatever the click order.
        click(*tab, 4);
        // The sequence is now P5 P1 P2 P3 P4, so the clicks on 4, 1 and 0 pick P4, P1 and P5.
        click(*tab, 1, Qt::ControlModifier);
        click(*tab, 0, Qt::ControlModifier);
        const QString part = home_->file("out/part.pdf");
        fake->answer(part);
        QTest::mouseClick(tab->btn_extract, Qt::LeftButton);
        QCOMPARE(fake->calls()[2].extra, QStringLiteral("見積_抽出3p.pdf"));
        QCOMPARE(page_labels(part), (QStringList{"P5", "P1", "P4"}));
        QCOMPARE(fake->calls()[3].text, QStringLiteral("3 ページを抽出しました:\n") + part);
        // Extracting copies: the tab keeps its pages and its selection.
        QCOMPARE(tab->selected(), set_of({0, 1, 4}));
        QCOMPARE(tab->pages().size(), size_t(5));
    }

    void cancel_refusal_and_failure_write_nothing() {
        testing::ScopedDialogs fake;
        const QString source = pdf("a.pdf", 2);
        const QByteArray original = testing::read_bytes(source);
        const auto tab = tab_with({source});
        // Three saves make five calls: the cancelled picker is 0, picker and refusal are 1 and 2,
        // picker and error are 3 and 4. A cancel shows no box of its own.
        fake->cancel_next();
        QTest::mouseClick(tab->btn_save_all, Qt::LeftButton);
        fake->answer(source);
        QTest::mouseClick(tab->btn_save_all, Qt::LeftButton);
        fake->answer(home_->file("no such folder/x.pdf"));
        QTest::mouseClick(tab->btn_save_all, Qt::LeftButton);
        const QList<testing::DialogCall>& calls = fake->calls();
        QCOMPARE(calls.size(), 5);
        QCOMPARE(calls[2].kind + calls[2].title, QStringLiteral("warning確認"));
        QCOMPARE(calls[2].text, QStringLiteral("開いているPDFには書き出せません。別の名前を指定してください。"));
        QCOMPARE(calls[4].kind + calls[4].title, QStringLiteral("errorエラー"));
        QCOMPARE(testing::read_bytes(source), original);
        QCOMPARE(QDir(home_->path()).entryList(QDir::Files), QStringList{"a.pdf"});
    }

    void outputs_reaching_a_source_are_refused_before_any_question() {
        testing::ScopedDialogs fake;
        const QString source = pdf("a.pdf", 2);
        const QByteArray original = testing::read_bytes(source);
        // sub must exist, as the system resolves sub/../a.pdf by walking through it.
        QDir().mkpath(home_->file("sub"));
        QVERIFY(QFile::link(source, home_->file("link.pdf")));
        // A hard link is a second name of the same file, so comparing resolved paths cannot detect
        // it; the file's identity has to be compared.
        QVERIFY(::link(QFile::encodeName(source).constData(), QFile::encodeName(home_->file("hard.pdf")).constData()) == 0);
        const auto tab = tab_with({source});
        for (const QString& spelling : {home_->file("link.pdf"), home_->file("sub/../a.pdf"), home_->file("hard.pdf")}) {
            fake->answer(spelling);
            QTest::mouseClick(tab->btn_save_all, Qt::LeftButton);
            QCOMPARE(fake->calls().last().text, QStringLiteral("開いているPDFには書き出せません。別の名前を指定してください。"));
        }
        // Although these names all exist, the question about replacing must not appear, since the
        // refusal comes first.
        for (const testing::DialogCall& call : fake->calls()) QVERIFY(call.kind != QStringLiteral("yes_no"));
        QCOMPARE(testing::read_bytes(source), original);
        QVERIFY(QFileInfo(home_->file("link.pdf")).isSymLink());
    }

    void a_symlinked_target_is_replaced_as_a_link_after_the_question() {
        testing::ScopedDialogs fake;
        const auto tab = tab_with({pdf("a.pdf", 2)});
        testing::write_bytes(home_->file("foreign.txt"), "not ours");
        QVERIFY(QFile::link(home_->file("foreign.txt"), home_->file("foreign.pdf")));
        QVERIFY(QFile::link(home_->file("gone.pdf"), home_->file("dangling.pdf")));
        for (const char* name : {"foreign.pdf", "dangling.pdf"}) {
            fake->answer(home_->file(name));
            // Two answers for one click, taken in order: the path for the picker, then yes to
            // replacing.
            fake->answer(true);
            QTest::mouseClick(tab->btn_save_all, Qt::LeftButton);
            const QFileInfo written(home_->file(name));
            QVERIFY2(!written.isSymLink(), name);
            QCOMPARE(pdf::Document::open(written.filePath()).page_count(), 2);
        }
        QCOMPARE(fake->calls()[1].text, QStringLiteral("foreign.pdf は既に存在します。\n置き換えますか?"));
        // Writing through the links would have changed foreign.txt and created gone.pdf, so these
        // two checks show that the link was replaced and its target left alone.
        QCOMPARE(testing::read_bytes(home_->file("foreign.txt")), QByteArray("not ours"));
        QVERIFY(!QFileInfo::exists(home_->file("gone.pdf")));

        // Declining leaves the file as it was.
        fake->answer(home_->file("foreign.pdf"));
        fake->answer(false);
        // By now foreign.pdf is a regular PDF written by the loop above.
        const QByteArray before = testing::read_bytes(home_->file("foreign.pdf"));
        QTest::mouseClick(tab->btn_save_all, Qt::LeftButton);
        QCOMPARE(testing::read_bytes(home_->file("foreign.pdf")), before);
    }

    void commands_without_selection_explain_themselves() {
        testing::ScopedDialogs fake;
        // This tab has no pages at all, while the second one has pages but no selection; the two
        // states are refused with different texts.
        PageEditTab empty(nullptr);
        QTest::mouseClick(empty.btn_save_all, Qt::LeftButton);
        empty.command("split")->trigger();  // titled by its command, as the split's other boxes
        const auto tab = tab_with({pdf("a.pdf", 2)});
        for (QPushButton* button : {tab->btn_rotate_right, tab->btn_delete, tab->btn_extract})
            QTest::mouseClick(button, Qt::LeftButton);
        QStringList seen;
        for (const testing::DialogCall& call : fake->calls()) seen << call.title + ":" + call.text;
        QCOMPARE(seen, (QStringList{"確認:ページがありません。", "分割して保存:ページがありません。", "回転:回転するページを選択してください。",
                                    "削除:削除するページを選択してください。", "抽出:抽出するページを選択してください。"}));
        QCOMPARE(tab->pages().size(), size_t(2));
    }

    void rotation_labels_delete_and_clear() {
        testing::ScopedDialogs fake;
        const auto tab = tab_with({pdf("a.pdf", 3)});
        click(*tab, 0);
        // Four quarter turns add up to 360, which has to be stored as 0.
        for (int i = 0; i < 4; ++i) QTest::mouseClick(tab->btn_rotate_right, Qt::LeftButton);
        QCOMPARE(tab->pages()[0].rot, 0);
        QTest::mouseClick(tab->btn_select_all, Qt::LeftButton);
        QCOMPARE(tab->selected(), set_of({0, 1, 2}));
        QTest::mouseClick(tab->btn_delete, Qt::LeftButton);
        QVERIFY(tab->pages().empty());
        QCOMPARE(tab->status_text(), QStringLiteral("PDFを開く、またはウィンドウへドロップしてください。"));
        QTest::mouseClick(tab->btn_clear, Qt::LeftButton);  // nothing to clear: nothing asked
        QVERIFY(fake->calls().isEmpty());
        // Deleting the pages does not drop their source, and a clear with no pages left does not
        // close it either.
        QCOMPARE(tab->sources().size(), size_t(1));

        tab->handle_drop({pdf("b.pdf", 2)});
        // With pages loaded the clear asks first: no keeps them, yes empties pages, sources and
        // anchor.
        fake->answer(false);
        QTest::mouseClick(tab->btn_clear, Qt::LeftButton);
        QCOMPARE(tab->pages().size(), size_t(2));
        fake->answer(true);
        QTest::mouseClick(tab->btn_clear, Qt::LeftButton);
        QCOMPARE(fake->calls().last().text, QStringLiteral("開いているファイルをすべて閉じますか？ページの並べ替えや回転は失われます。"));
        QCOMPARE(tab->btn_clear->text(), QStringLiteral("すべて閉じる"));
        QVERIFY(!tab->btn_order->text().contains(QStringLiteral("▼")) && !tab->btn_choose->text().contains(QStringLiteral("▼")));
        QVERIFY(tab->pages().empty() && tab->sources().empty());
        QVERIFY(!tab->anchor());
    }

    void rotated_page_renders_upright_and_document_is_untouched() {
        const auto tab = tab_with({pdf("turned.pdf", 1, 1, 90)});
        wait_for_thumbnails(*tab);
        QVERIFY(tab->thumbnail(0)->width() > tab->thumbnail(0)->height());  // shown landscape
        // 90 from the file plus 270 here makes 360, upright again.
        tab->rotate_entry(0, 270);
        // Relies on rotate_entry having marked the new thumbnail as pending before it returns;
        // otherwise the wait would end at once with the old image.
        wait_for_thumbnails(*tab);
        const QImage& thumb = *tab->thumbnail(0);
        QCOMPARE(thumb.height(), THUMB_H);
        QVERIFY(thumb.width() < thumb.height());
        // The turn lives in the tab's entry, so the file, opened afresh, keeps its own 90.
        QCOMPARE(pdf::Document::open(tab->sources()[0].path).page(0).rotation(), 90);
    }

    // A layout clears the drop marker of a drag in progress, so the marker
    // tells whether a resize laid the grid out again.
    void resize_lays_out_only_when_columns_change() {
        const auto tab = tab_with({pdf("a.pdf", 2)});
        const int before = tab->cols();
        QWidget* viewport = tab->canvas->viewport();
        // The button is never released in this test, because a release would clear the marker as
        // well.
        send_mouse(viewport, QEvent::MouseButtonPress, cell_centre(0, before), NONE, Qt::LeftButton);
        send_mouse(viewport, QEvent::MouseMove, cell_centre(1, before), NONE, Qt::LeftButton);
        QVERIFY(tab->marker());

        // A little wider, not enough for another column.
        const int wider = columns_for_width(viewport->width() + 40) == before ? 40 : 1;
        // Cells are 150 wide: a viewport of 640 grows to 680 and keeps 4 columns, but one of 720
        // would reach 760 and 5 columns, so there it grows by 1.
        tab->resize(tab->width() + wider, tab->height());
        QCoreApplication::processEvents();
        QCOMPARE(tab->cols(), before);
        QVERIFY(tab->marker());

        // Room for six cells and some extra. The expected count is computed from the real
        // viewport, as frame and scroll bar take a share that depends on the style.
        tab->resize(6 * CELL_W + 60, tab->height());
        QCoreApplication::processEvents();
        QCOMPARE(tab->cols(), columns_for_width(viewport->width()));
        QVERIFY(tab->cols() > before);
        QVERIFY(!tab->marker());
    }
};

// Qt Test finds the tests through the private slots, in declaration order; their metadata comes
// from the moc output included below, which a Q_OBJECT class in a .cpp file needs.
KAKIRO_GUI_TEST(PageEditTabTest);

}  // namespace kakiro

#include "page_edit_tab_test.moc"
