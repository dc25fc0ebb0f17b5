// The page editor's model without a widget: every command as one undo
// step that undo takes back and redo brings again, and the selection
// rules of clicks, Shift, Ctrl and the arrow keys.

#include <QTest>

#include <functional>
#include <set>
#include <vector>

#include "pdf_pages/page_sequence.h"
#include "test_registry.h"

namespace kakiro {
namespace {

// A sequence of `count` pages of one source, `selected` chosen. Their
// opening is the first undo step.
PageSequence sequence_of(int count, const std::set<int>& selected = {}) {
    PageSequence seq;
    std::vector<PageEntry> pages;
    // At the start page number and position are equal, so later orders read as a permutation of 0
    // to count - 1.
    for (int pno = 0; pno < count; ++pno) pages.push_back({.src = 0, .pno = pno});
    seq.insert(0, pages);
    // Choosing comes after the insert and adds no step of its own, so the opening stays the only
    // one.
    seq.choose(selected);
    return seq;
}

// Undoes one step: true when that took the sequence back to its opening,
// so the steps since were none.
bool back_at_opening(PageSequence& seq) {
    // Undoes for real, so it belongs at the end of a test. A leftover step would be undone in
    // place of the opening, and the pages would still be there.
    seq.undo();
    return seq.empty();
}

// "0 1r90 2c": the page numbers in order, each with its turn and a c when cropped.
QString order_of(const PageSequence& seq) {
    // The source is not shown, so pages from different sources can read alike: a blank inserted
    // with the default page number appears as 0.
    QStringList shown;
    for (const PageEntry& p : seq.pages()) {
        QString page = QString::number(p.pno);
        if (p.rot) page += QStringLiteral("r%1").arg(p.rot);
        if (p.crop) page += QStringLiteral("c");
        shown << page;
    }
    return shown.join(' ');
}

// Lists positions in the sequence, not page numbers: after a move the two differ.
QString selection_of(const PageSequence& seq) {
    QStringList shown;
    for (const int i : seq.selected()) shown << QString::number(i);
    return shown.join(' ');
}

// A row holds the starting state, a command and the expected result. Both command tests use it;
// the second expects the starting order and selection to come back unchanged.
struct CommandCase {
    const char* name;
    int count;
    std::set<int> selected;
    std::function<void(PageSequence&)> run;
    QString order;      // after the command
    QString selection;  // after the command
};

// Selection cases need no order, since a click or an arrow moves no page.
struct ClickCase {
    const char* name;
    std::function<void(PageSequence&)> run;
    QString selection;
};

// About half of the 595 points of width that A4 below reports.
const pdf::Rect LEFT_HALF{0, 0, 297, 842};
// Stands in for the page size lookup that a crop needs, giving the same size for every index.
const auto A4 = [](int) { return QSizeF(595, 842); };

}  // namespace

class PageSequenceTest : public QObject {
    Q_OBJECT

private slots:
    // Undo and redo must bring back the selection along with the order, so both are compared at
    // each stage.
    void each_command_is_one_step_undone_and_redone() {
        // Targets of a move count positions before it: gathering 0 and 4 at 2 leaves page 1 ahead
        // of them and gives 1 0 4 2 3. Duplicates go right behind their originals and take over
        // the selection, hence 1 and 4. Interleaving four pages takes 0 1 as fronts and 2 3 as
        // backs; backs as scanned run in reverse, so 3 follows 0. A crop covers the selection only
        // when the given page belongs to it.
        const std::vector<CommandCase> cases{
            {"rotate the selection", 4, {1, 2}, [](PageSequence& s) { s.rotate_selected(90); }, "0 1r90 2r90 3", "1 2"},
            {"rotate one entry", 4, {}, [](PageSequence& s) { s.rotate_entry(0, 180); }, "0r180 1 2 3", ""},
            {"delete", 4, {1, 3}, [](PageSequence& s) { s.delete_selected(); }, "0 2", ""},
            {"duplicate", 4, {0, 2}, [](PageSequence& s) { s.duplicate_selected(); }, "0 0 1 2 2 3", "1 4"},
            {"move to the start", 4, {2, 3}, [](PageSequence& s) { s.reorder_to(0); }, "2 3 0 1", "0 1"},
            {"move to the end", 4, {0}, [](PageSequence& s) { s.reorder_to(4); }, "1 2 3 0", "3"},
            {"gather a scattered selection", 5, {0, 4}, [](PageSequence& s) { s.reorder_to(2); }, "1 0 4 2 3", "1 2"},
            {"insert behind the selection",
             4,
             {0},
             [](PageSequence& s) { s.insert(s.insertion_point(), {{.src = 1, .pno = 10}, {.src = 1, .pno = 11}}); },
             "0 10 11 1 2 3",
             "1 2"},
            {"insert at the end, nothing selected",
             2,
             {},
             [](PageSequence& s) { s.insert(s.insertion_point(), {{.src = 1, .pno = 10}}); },
             "0 1 10",
             ""},
            {"insert a blank", 3, {0}, [](PageSequence& s) { s.insert_one(1, {.src = 2}); }, "0 0 1 2", "1"},
            {"reverse the selection", 4, {1, 2, 3}, [](PageSequence& s) { s.reverse(); }, "0 3 2 1", "1 2 3"},
            {"reverse all", 3, {}, [](PageSequence& s) { s.reverse(); }, "2 1 0", ""},
            {"interleave, backs as scanned", 4, {}, [](PageSequence& s) { QVERIFY(!s.interleave(true)); }, "0 3 1 2", "0 1 2 3"},
            {"interleave, backs in order", 4, {}, [](PageSequence& s) { QVERIFY(!s.interleave(false)); }, "0 2 1 3", "0 1 2 3"},
            {"crop with the selection", 4, {1, 2}, [](PageSequence& s) { s.crop(1, LEFT_HALF, A4); }, "0 1c 2c 3", "1 2"},
            {"crop one page outside the selection", 4, {1, 2}, [](PageSequence& s) { s.crop(3, LEFT_HALF, A4); }, "0 1 2 3c",
             "1 2"},
        };
        for (const CommandCase& c : cases) {
            // A fresh sequence for each row, so no steps carry over from the one before.
            PageSequence seq = sequence_of(c.count, c.selected);
            const QString before = order_of(seq);
            const QString selected_before = selection_of(seq);
            c.run(seq);
            QVERIFY2(order_of(seq) == c.order, qPrintable(QStringLiteral("%1: %2").arg(c.name, order_of(seq))));
            QVERIFY2(selection_of(seq) == c.selection, qPrintable(QStringLiteral("%1: %2").arg(c.name, selection_of(seq))));
            // Only one undo is called, so a command that recorded two steps would fail the next
            // check.
            seq.undo();
            QVERIFY2(order_of(seq) == before, c.name);  // one step took it all back
            QVERIFY2(selection_of(seq) == selected_before, c.name);
            seq.redo();
            QVERIFY2(order_of(seq) == c.order, c.name);
            QVERIFY2(selection_of(seq) == c.selection, c.name);
        }
    }

    // Commands that change nothing leave no step: an empty selection, a
    // duplex whose halves do not fit, a crop that misses the page, clearing
    // a crop that is not there.
    // The sequence holds the files its entries come from: each added file
    // gets the next place, and closing everything forgets files, pages and
    // steps together, so no entry is left naming a file that is gone.
    void the_sources_live_and_close_with_the_pages() {
        PageSequence seq;
        const int first = seq.add_source({QStringLiteral("a.pdf"), {}, 2});
        const int blank = seq.add_source({QString(), {}, 1});
        QCOMPARE(first, 0);
        QCOMPARE(blank, 1);
        seq.insert(0, {PageEntry{.src = first, .pno = 1}, PageEntry{.src = blank}});
        QCOMPARE(seq.source_of(seq.pages()[0]).path, QStringLiteral("a.pdf"));
        QVERIFY(seq.source_of(seq.pages()[1]).is_blank());
        seq.reset();
        QVERIFY(seq.sources().empty());
        QVERIFY(seq.empty());
        QVERIFY(!seq.can_undo());
        QCOMPARE(seq.add_source({QStringLiteral("b.pdf"), {}, 1}), 0);  // places start again
    }

    // Commands that change nothing leave no step: an empty selection, a
    // duplex whose halves do not fit, a crop that misses the page, clearing
    // a crop that is not there.
    void a_command_that_changes_nothing_leaves_no_step() {
        // The crop beside the page starts at 700, 900, beyond the 595 x 842 that A4 reports, so
        // nothing overlaps. Moving the block at 1 to position 1 leaves the order as it is.
        const std::vector<CommandCase> cases{
            {"delete nothing", 3, {}, [](PageSequence& s) { s.delete_selected(); }, "0 1 2", ""},
            {"duplicate nothing", 3, {}, [](PageSequence& s) { s.duplicate_selected(); }, "0 1 2", ""},
            {"move nothing", 3, {}, [](PageSequence& s) { s.reorder_to(0); }, "0 1 2", ""},
            {"move a block onto itself", 3, {1}, [](PageSequence& s) { s.reorder_to(1); }, "0 1 2", "1"},
            {"crop beside the page",
             3,
             {},
             [](PageSequence& s) { s.crop(0, {700, 900, 800, 1000}, A4); },
             "0 1 2",
             ""},
            {"clear a crop that is not there", 3, {}, [](PageSequence& s) { s.clear_crop(1); }, "0 1 2", ""},
        };
        for (const CommandCase& c : cases) {
            PageSequence seq = sequence_of(c.count, c.selected);
            c.run(seq);
            QVERIFY2(order_of(seq) == c.order, qPrintable(QStringLiteral("%1: %2").arg(c.name, order_of(seq))));
            // Equal order alone would not show an empty step; undoing straight to the opening
            // does.
            QVERIFY2(back_at_opening(seq), c.name);
        }
    }

    // Fronts in one file, backs in another, three against one: refused,
    // nothing changed.
    void a_duplex_whose_counts_do_not_fit_is_refused() {
        PageSequence seq = sequence_of(3);
        // The last 0 in the order below is this page, number 0 of source 1.
        seq.insert(3, {{.src = 1, .pno = 0}});
        // interleave returns the reason when it refuses and an empty optional when it succeeds.
        const std::optional<QString> refusal = seq.interleave(true);
        QVERIFY(refusal && !refusal->isEmpty());
        QCOMPARE(order_of(seq), QStringLiteral("0 1 2 0"));
        // Had the refusal recorded a step, this undo would take that back and the fourth page
        // would remain.
        seq.undo();  // the second file's opening
        QCOMPARE(order_of(seq), QStringLiteral("0 1 2"));
    }

    // The two flags of click are Ctrl, then Shift; move_cursor takes the distance and whether
    // Shift is held.
    void clicks_shift_ctrl_and_arrows_select() {
        const std::vector<ClickCase> cases{
            {"a click", [](PageSequence& s) { s.click(2, false, false); }, "2"},
            {"Shift extends from the anchor", [](PageSequence& s) {
                 s.click(1, false, false);
                 s.click(3, false, true);
             }, "1 2 3"},
            {"Shift again keeps the anchor", [](PageSequence& s) {
                 // The range is drawn anew from the anchor at 2 each time: first 2 to 4, then 0 to
                 // 2, with 3 and 4 dropped.
                 s.click(2, false, false);
                 s.click(4, false, true);
                 s.click(0, false, true);
             }, "0 1 2"},
            {"Ctrl adds and takes away", [](PageSequence& s) {
                 // Ctrl toggles one page at a time: 1, then 1 3, then 1 3 4, and the second click
                 // on 1 takes it out.
                 s.click(1, false, false);
                 s.click(3, true, false);
                 s.click(4, true, false);
                 s.click(1, true, false);
             }, "3 4"},
            {"Shift from a Ctrl-click", [](PageSequence& s) {
                 // The Ctrl-click moves the anchor to 3, and the Shift range replaces the
                 // selection, so page 0 drops out.
                 s.click(0, false, false);
                 s.click(3, true, false);
                 s.click(5, false, true);
             }, "3 4 5"},
            {"arrows move the cursor and the selection", [](PageSequence& s) {
                 s.click(1, false, false);
                 s.move_cursor(1, false);
                 s.move_cursor(1, false);
             }, "3"},
            {"Shift+arrows extend, clamped at the end", [](PageSequence& s) {
                 // The step of 10 would run past the end from 4, so the cursor stops at 5, the
                 // last of six pages.
                 s.click(3, false, false);
                 s.move_cursor(1, true);
                 s.move_cursor(10, true);
             }, "3 4 5"},
            {"the first arrow starts at the first page", [](PageSequence& s) { s.move_cursor(1, false); }, "0"},
            {"select all", [](PageSequence& s) { s.select_all(); }, "0 1 2 3 4 5"},
            {"a press on a selected page of several keeps them", [](PageSequence& s) {
                 // True from click means the selection was left alone and the caller should
                 // collapse it on release if nothing else came of the press.
                 s.select_all();
                 QVERIFY(s.click(2, false, false));
             }, "0 1 2 3 4 5"},
            {"and collapses on release", [](PageSequence& s) {
                 s.select_all();
                 // The two halves of a plain click on a selected page: the press reports that a
                 // collapse is due, and the release carries it out.
                 if (s.click(2, false, false)) s.collapse_to(2);
             }, "2"},
        };
        for (const ClickCase& c : cases) {
            PageSequence seq = sequence_of(6);
            c.run(seq);
            QVERIFY2(selection_of(seq) == c.selection, qPrintable(QStringLiteral("%1: %2").arg(c.name, selection_of(seq))));
            QVERIFY2(back_at_opening(seq), c.name);  // selecting is no step
        }
    }

    // Undo gives back the selection the step began with, and the arrows go
    // on from its anchor.
    void undo_restores_the_selection_and_the_cursor() {
        PageSequence seq = sequence_of(5);
        seq.click(1, false, false);
        // Shift puts the cursor at 2 while the anchor stays at 1, so the two can be told apart
        // after the undo.
        seq.click(2, false, true);
        seq.delete_selected();
        QCOMPARE(order_of(seq), QStringLiteral("0 3 4"));
        seq.undo();
        QCOMPARE(selection_of(seq), QStringLiteral("1 2"));
        seq.move_cursor(1, false);
        // From the anchor at 1 one step gives 2; going on from the old cursor at 2 would give 3.
        QCOMPARE(selection_of(seq), QStringLiteral("2"));
        QCOMPARE(seq.focus(), std::optional<int>(2));
    }

    void reset_forgets_pages_and_steps() {
        PageSequence seq = sequence_of(3, {1});
        // Leaves a second step beside the opening, so reset has both pages and history to clear.
        seq.rotate_selected(90);
        seq.reset();
        QVERIFY(seq.empty() && seq.selected().empty() && !seq.can_undo() && !seq.focus());
        // With no pages there is nowhere to move, and move_cursor reports that with false.
        QVERIFY(!seq.move_cursor(1, false));
    }
};

KAKIRO_GUI_TEST(PageSequenceTest);

}  // namespace kakiro

#include "page_sequence_test.moc"
