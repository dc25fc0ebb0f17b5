// The page editor's commands for scanned paper: duplex scans put together,
// reversed order, and selections by position and by file.

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "page_fixtures.h"
#include "pdf_pages/typed_number.h"
#include "pdf_pages/page_orders.h"
#include "scripted_dialogs.h"
#include "test_files.h"
#include "test_registry.h"

namespace kakiro {

// Qt Test uses one object for the whole class, while init and cleanup run around every test and
// every data row. So home_ is new each time, but saves_ goes on counting.
class PageOrdersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TempHome> home_;
    // Gives each save in a test a new name, so that no question about replacing turns up and takes
    // an answer meant for another dialog.
    int saves_ = 0;

    // A second file is usually labelled from 11, so that a label alone tells which file a page
    // came from.
    QString pdf(const QString& name, int pages, int first) { return page_fixtures::labelled_pdf(*home_, name, pages, first); }

    // Labels of the saved sequence, undone and redone first: the command is
    // one step, and what is saved is what it made.
    QStringList saved_after(PageEditTab& tab, testing::ScopedDialogs& fake, const std::function<void()>& command) {
        // Copies, not references: the tab's own list changes with the command, the undo and the
        // redo.
        const std::vector<PageEntry> before = tab.pages();
        command();
        const std::vector<PageEntry> after = tab.pages();
        tab.btn_undo->click();
        // QCOMPARE returns without a value and cannot be used in a function with a result, so a
        // failure travels back as a list that matches no expected labels.
        if (tab.pages() != before) return {"undo failed"};
        tab.btn_redo->click();
        if (tab.pages() != after) return {"redo failed"};
        // Queued only now, because answers are taken in order. Those the command needs must be
        // queued by the caller beforehand and used up by the command, or the file picker would get
        // the wrong one.
        const QString saved = home_->file(QStringLiteral("saved%1.pdf").arg(++saves_));
        fake->answer(saved);
        tab.btn_save_all->click();
        return page_fixtures::page_labels(saved);
    }

private slots:
    void init() { home_ = std::make_unique<testing::TempHome>(); }
    void cleanup() { home_.reset(); }

    void duplex_scans_are_put_together_data() {
        QTest::addColumn<QStringList>("files");  // "name:pages:first label"
        QTest::addColumn<bool>("reversed");
        QTest::addColumn<QStringList>("labels");
        // Fronts P1 P3 P5 scanned, then the stack turned: backs come P6 P4 P2.
        QTest::newRow("two files, backs as scanned")
            << QStringList{"f:3:1", "b:3:11"} << true << QStringList{"P1", "P13", "P2", "P12", "P3", "P11"};
        QTest::newRow("two files, backs in order")
            << QStringList{"f:3:1", "b:3:11"} << false << QStringList{"P1", "P11", "P2", "P12", "P3", "P13"};
        // The last sheet has no back, so P3 ends the sequence alone. A difference of one is
        // accepted, while 4 against 2 is refused in counts_too_far_apart_change_nothing.
        QTest::newRow("one more front") << QStringList{"f:3:1", "b:2:11"} << true
                                        << QStringList{"P1", "P12", "P2", "P11", "P3"};
        // With a single source the sequence is halved: fronts P1 P2, backs P3 P4, which reversed
        // give P4 behind P1 and P3 behind P2.
        QTest::newRow("one file, backs in its second half")
            << QStringList{"f:4:1"} << true << QStringList{"P1", "P4", "P2", "P3"};
    }
    void duplex_scans_are_put_together() {
        QFETCH(QStringList, files);
        QFETCH(bool, reversed);
        QFETCH(QStringList, labels);
        testing::ScopedDialogs fake;
        QStringList paths;
        for (const QString& file : files) {
            // "b:2:11" becomes b.pdf with the two pages P11 and P12.
            const QStringList part = file.split(':');
            paths << pdf(part[0] + ".pdf", part[1].toInt(), part[2].toInt());
        }
        const auto tab = page_fixtures::tab_with(paths);
        // The command asks with a yes, no and cancel box; yes means that the backs were scanned in
        // reverse.
        fake->answer(reversed ? QStringLiteral("yes") : QStringLiteral("no"));
        QCOMPARE(saved_after(*tab, fake, [&] { tab->command("interleave")->trigger(); }), labels);
    }

    // Counts that do not fit are refused before the user is asked anything.
    void counts_too_far_apart_change_nothing() {
        testing::ScopedDialogs fake;
        const auto tab = page_fixtures::tab_with({pdf("f.pdf", 4, 1), pdf("b.pdf", 2, 11)});
        const std::vector<PageEntry> before = tab->pages();
        // Counted after the tab is loaded, so that the difference is the command's alone. One more
        // call, the warning, proves that the question was not asked.
        const qsizetype calls = fake->calls().size();
        tab->command("interleave")->trigger();
        QCOMPARE(fake->calls().size(), calls + 1);
        QCOMPARE(fake->calls().last().kind, QStringLiteral("warning"));
        QCOMPARE(fake->calls().last().text, QStringLiteral("表面と裏面のページ数が合いません（表面 4 ページ、裏面 2 ページ）。"));
        QVERIFY(tab->pages() == before);
        // Equal counts pass the check, so this time the question does come up and can be
        // cancelled.
        const auto fits = page_fixtures::tab_with({pdf("g.pdf", 2, 1), pdf("c.pdf", 2, 11)});
        const std::vector<PageEntry> fitting = fits->pages();
        fake->cancel_next();  // キャンセル at the question changes nothing either
        fits->command("interleave")->trigger();
        QCOMPARE(fake->calls().last().kind, QStringLiteral("yes_no_cancel"));
        QVERIFY(fits->pages() == fitting);
    }

    void reverse_the_selection_or_everything() {
        testing::ScopedDialogs fake;
        const auto tab = page_fixtures::tab_with({pdf("a.pdf", 5, 1)});
        // Nothing is selected yet, so the whole sequence is turned round.
        QCOMPARE(saved_after(*tab, fake, [&] { tab->command("reverse")->trigger(); }), (QStringList{"P5", "P4", "P3", "P2", "P1"}));
        page_fixtures::click(*tab, 1);
        page_fixtures::click(*tab, 3, Qt::ShiftModifier);
        QCOMPARE(tab->selected(), (std::set<int>{1, 2, 3}));
        // saved_after ends on the redo, so the tab still holds P5 P4 P3 P2 P1. Positions 1 to 3
        // are P4 P3 P2 and become P2 P3 P4, while the ends stay.
        QCOMPARE(saved_after(*tab, fake, [&] { tab->command("reverse")->trigger(); }), (QStringList{"P5", "P2", "P3", "P4", "P1"}));
    }

    void selections_by_position_and_by_file() {
        const auto tab = page_fixtures::tab_with({pdf("a.pdf", 3, 1), pdf("b.pdf", 2, 11)});
        // Odd and even count positions from 1 across the whole sequence, not within a file: index
        // 3 is the first page of b.pdf but the fourth position, hence even.
        tab->command("select_odd")->trigger();
        QCOMPARE(tab->selected(), (std::set<int>{0, 2, 4}));
        tab->command("select_even")->trigger();
        QCOMPARE(tab->selected(), (std::set<int>{1, 3}));
        page_fixtures::click(*tab, 4);
        // Extends the selection from the clicked page to the pages of the same file, here indexes
        // 3 and 4.
        tab->command("select_file")->trigger();
        QCOMPARE(tab->selected(), (std::set<int>{3, 4}));
        QVERIFY(!tab->can_undo() || tab->pages().size() == 5);  // selecting changes no page
        QCOMPARE(tab->page_tooltip(1), QStringLiteral("a.pdf の 2 ページ目"));
        // The number is the page's place in its own file, counted from 1, and not its place in the
        // sequence.
        QCOMPARE(tab->page_tooltip(3), QStringLiteral("b.pdf の 1 ページ目"));
        QCOMPARE(tab->page_caption(3), QStringLiteral("b.pdf"));  // drawn on each file's first page
        QCOMPARE(tab->page_caption(4), QString());
    }

    // The menu of a right click: on a page outside the selection it
    // selects that page first; its moves, turns and copies are each one
    // undoable step.
    void the_page_menu_moves_turns_and_copies() {
        testing::ScopedDialogs fake;
        const auto tab = page_fixtures::tab_with({pdf("a.pdf", 5, 1)});
        // A right click on no page has no menu, so a caller has to expect null.
        QVERIFY(!tab->page_menu(std::nullopt));
        const auto run = [&](int page, const QString& entry) {
            QMenu* menu = tab->page_menu(page);
            for (QAction* action : menu->actions()) {
                if (action->text() == entry) return action->trigger();
            }
            // QFAIL leaves just this lambda. The test is marked as failed, but the code after the
            // call still runs.
            QFAIL(qPrintable("no entry " + entry));
        };
        QCOMPARE(saved_after(*tab, fake, [&] { run(3, QStringLiteral("先頭へ移動")); }),
                 (QStringList{"P4", "P1", "P2", "P3", "P5"}));
        QCOMPARE(tab->selected(), std::set<int>{0});
        // The selection is {0}, so opening the menu on page 1 must first select P1; otherwise P4
        // would be moved instead.
        QCOMPARE(saved_after(*tab, fake, [&] { run(1, QStringLiteral("末尾へ移動")); }),
                 (QStringList{"P4", "P2", "P3", "P5", "P1"}));
        // The typed 2 is a position counted from 1: P1, now last, goes behind P2, the second page.
        fake->answer(QStringLiteral("2"));
        QCOMPARE(saved_after(*tab, fake, [&] { run(4, QStringLiteral("指定したページの後ろへ移動...")); }),
                 (QStringList{"P4", "P2", "P1", "P3", "P5"}));
        saved_after(*tab, fake, [&] { run(0, QStringLiteral("180°回転")); });
        QCOMPARE(tab->pages()[0].rot, 180);
        // The copy makes five pages six. A failed undo or redo would return a list of one, so the
        // size covers those steps too.
        QCOMPARE(saved_after(*tab, fake, [&] { run(0, QStringLiteral("複製")); }).size(), 6);
    }

    // With pages selected, added files go behind them and become the selection.
    void added_files_go_behind_the_selection() {
        testing::ScopedDialogs fake;
        const auto tab = page_fixtures::tab_with({pdf("a.pdf", 3, 1)});
        page_fixtures::click(*tab, 1);
        // Written before the command, so that the lambda holds nothing but the drop that is to be
        // undone as one step.
        const QString more = pdf("b.pdf", 2, 11);
        QCOMPARE(saved_after(*tab, fake, [&] { tab->handle_drop({more}); }), (QStringList{"P1", "P2", "P11", "P12", "P3"}));
        // Indexes 2 and 3 are P11 and P12; the page selected before, P2, is no longer part of it.
        QCOMPARE(tab->selected(), (std::set<int>{2, 3}));
    }

    void split_into_files_data() {
        QTest::addColumn<QString>("every");  // "" with pages 2 and 4 selected: before them
        QTest::addColumn<QStringList>("files");
        QTest::newRow("one page a file") << "1" << QStringList{"P1", "P2", "P3", "P4", "P5"};
        // Five pages do not divide by two, so the last file holds the one page left over.
        QTest::newRow("every two pages") << "2" << QStringList{"P1 P2", "P3 P4", "P5"};
        // A selected page starts a new file: cuts before P2 and P4 leave P1, then P2 P3, then P4
        // P5.
        QTest::newRow("at the selected pages") << "" << QStringList{"P1", "P2 P3", "P4 P5"};
    }
    void split_into_files() {
        QFETCH(QString, every);
        QFETCH(QStringList, files);
        testing::ScopedDialogs fake;
        const auto tab = page_fixtures::tab_with({pdf("a.pdf", 5, 1)});
        // Indexes 1 and 3 are pages 2 and 4. In the other rows nothing is selected and the typed
        // number decides.
        if (every.isEmpty()) {
            page_fixtures::click(*tab, 1);
            page_fixtures::click(*tab, 3, Qt::ControlModifier);
        }
        const QString folder = home_->file("parts");
        QDir().mkpath(folder);
        // The command asks for the number first and the folder second, and the answers have to be
        // queued in that order.
        fake->answer(every);
        fake->answer(folder);
        tab->command("split")->trigger();
        QCOMPARE(fake->calls().last().kind, QStringLiteral("info"));
        QStringList found;
        for (int i = 1; i <= files.size(); ++i)
            found << page_fixtures::page_labels(QStringLiteral("%1/a_%2.pdf").arg(folder).arg(i, 3, 10, QLatin1Char('0'))).join(' ');
        QCOMPARE(found, files);
        // The parts are numbered from 001 with three digits. The next number must not exist, which
        // shows that no extra file was written.
        QVERIFY(!QFileInfo::exists(QStringLiteral("%1/a_%2.pdf").arg(folder).arg(files.size() + 1, 3, 10, QLatin1Char('0'))));
    }

    // A part named as a PDF that is open in the tab would be written over it: nothing is written.
    void a_split_over_an_open_source_is_refused() {
        testing::ScopedDialogs fake;
        // The name is the one that the second part of a split of a.pdf gets.
        const QString second = pdf("a_002.pdf", 1, 9);
        const QByteArray before = testing::read_bytes(second);
        const auto tab = page_fixtures::tab_with({pdf("a.pdf", 2, 1), second});
        fake->answer(QStringLiteral("1"));
        fake->answer(home_->path());
        tab->command("split")->trigger();
        QCOMPARE(fake->calls().last().kind, QStringLiteral("warning"));
        QCOMPARE(testing::read_bytes(second), before);
        // Part 1 clashes with nothing, yet it is missing too: the names are checked before the
        // first part is written.
        QVERIFY(!QFileInfo::exists(home_->file("a_001.pdf")));
    }

    void a_typed_range_selects_its_pages() {
        testing::ScopedDialogs fake;
        const auto tab = page_fixtures::tab_with({pdf("a.pdf", 12, 1)});
        // Typed pages count from 1 and the selection from 0, so 3-5 and 10 become 2, 3, 4 and 9.
        fake->answer(QStringLiteral("3-5, 10"));
        tab->command("select_range")->trigger();
        QCOMPARE(tab->selected(), (std::set<int>{2, 3, 4, 9}));
        // A range running backwards is refused as a whole and the earlier selection stays.
        fake->answer(QStringLiteral("5-3"));
        tab->command("select_range")->trigger();
        QCOMPARE(fake->calls().last().kind, QStringLiteral("warning"));
        QCOMPARE(tab->selected(), (std::set<int>{2, 3, 4, 9}));
        // Past the last page: the pages there are chosen, and the user hears so.
        fake->answer(QStringLiteral("11-20"));
        // 11-20 is cut to pages 11 and 12, which are indexes 10 and 11.
        tab->command("select_range")->trigger();
        QCOMPARE(tab->selected(), (std::set<int>{10, 11}));
        QCOMPARE(fake->calls().last().kind, QStringLiteral("info"));
        QVERIFY(fake->calls().last().text.startsWith(QStringLiteral("12 ページまでしかないため")));
    }

    // Every page number box reads what a Japanese input method types.
    void number_boxes_take_full_width_digits_and_japanese_signs() {
        const struct {
            const char* typed;
            const char* read;
        } cases[] = {
            {"３－７、１０", "3-7,10"}, {"３～７", "3-7"}, {"３〜７", "3-7"}, {"　５　", "5"}, {"１２", "12"}, {"3-7, 10", "3-7, 10"},
        };
        // Three kinds of range sign become a plain hyphen, two of them wave dashes that look alike
        // but are different characters. Wide spaces around a number go, while plain input such as
        // "3-7, 10" comes through unchanged, inner space included.
        for (const auto& c : cases) QCOMPARE(as_typed_number(QString::fromUtf8(c.typed)), QString::fromUtf8(c.read));
        testing::ScopedDialogs fake;
        const auto tab = page_fixtures::tab_with({pdf("a.pdf", 12, 1)});
        fake->answer(QStringLiteral("３－５、１０"));
        tab->command("select_range")->trigger();
        QCOMPARE(tab->selected(), (std::set<int>{2, 3, 4, 9}));
        // Selects the first page, which is what move_after then moves.
        fake->answer(QStringLiteral("１"));
        tab->command("select_range")->trigger();
        fake->answer(QStringLiteral("３"));
        tab->command("move_after")->trigger();
        // Behind the third page the order is pages 2, 3, 1, so the moved page sits at index 2 once
        // the gap it left has closed.
        QCOMPARE(tab->pages().at(2).pno, 0);  // the first page, now behind the third
        // The last dialog is the number box itself, so no warning followed the typed text.
        QCOMPARE(fake->calls().last().kind, QStringLiteral("ask_text"));
    }
};

// The slots, including the _data functions that Qt Test pairs with tests by name, are found
// through the moc output included below.
KAKIRO_GUI_TEST(PageOrdersTest);

}  // namespace kakiro

#include "page_orders_test.moc"
