/*
 * Checks the grid's arithmetic without a window: where a dragged block lands, which gap a pointer
 * means, which page lies under it, and how many columns fit a width. The first two run from data
 * tables, the rest as direct comparisons. Cells are 150 wide, and most cases sit on a boundary.
 */
#include <QTest>

#include "pdf_pages/page_grid.h"
#include "shell/window_placement.h"
#include "test_registry.h"

namespace kakiro {

class PageGridTest : public QObject {
    Q_OBJECT

    // Applies a reorder to the letters A, B, C... of `count` pages.
    static QString letters_after(const Reorder& r) {
        // order[new] is the old index, so {0, 2, 4, 1, 3} reads ACEBD.
        QString text;
        for (const int old : r.order) text += QChar('A' + old);
        return text;
    }

private slots:
    void reorder_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("ins");
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("first");
        QTest::newRow("B D to the end") << 5 << QList<int>{1, 3} << 5 << "ACEBD" << 3;
        // The block starts at ins less the selected pages before it: here 2 - 1 = 1, since B goes
        // from in front of the gap.
        QTest::newRow("B D between B and C") << 5 << QList<int>{1, 3} << 2 << "ABDCE" << 1;
        QTest::newRow("B D to the front") << 5 << QList<int>{1, 3} << 0 << "BDACE" << 0;
        QTest::newRow("block onto its own place") << 5 << QList<int>{1, 2} << 2 << "ABCDE" << 1;
        QTest::newRow("scattered gathered") << 6 << QList<int>{0, 2, 5} << 4 << "BDACFE" << 2;
        QTest::newRow("beyond the end clamps") << 3 << QList<int>{0} << 9 << "BCA" << 2;
    }
    void reorder() {
        QFETCH(int, count);
        QFETCH(QList<int>, selected);
        QFETCH(int, ins);
        QFETCH(QString, order);
        QFETCH(int, first);
        const Reorder r = reorder_to(count, std::set<int>(selected.begin(), selected.end()), ins);
        QCOMPARE(letters_after(r), order);
        QCOMPARE(r.first, first);
        QCOMPARE(r.size, static_cast<int>(selected.size()));
        // An empty selection gives an empty order, not the identity.
        QVERIFY(reorder_to(count, {}, ins).order.empty());
    }

    void insert_index_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("ins");
        QTest::newRow("x 74: before the first") << 74.0 << 10.0 << 8 << 0;
        // The gap changes at the middle of a cell, 150 / 2 = 75.
        QTest::newRow("x 75: after the first") << 75.0 << 10.0 << 8 << 1;
        QTest::newRow("x 525: end of the row") << 525.0 << 10.0 << 8 << 4;
        QTest::newRow("right of the fourth column") << 900.0 << 10.0 << 8 << 4;
        QTest::newRow("second row") << 160.0 << 300.0 << 8 << 5;
        QTest::newRow("below the last row") << 10.0 << 5000.0 << 8 << 8;
        QTest::newRow("left of the canvas") << -200.0 << -50.0 << 8 << 0;
        // Row 1 gives 4 + 4 = 8, cut to the 6 pages.
        QTest::newRow("short last row") << 525.0 << 300.0 << 6 << 6;
    }
    void insert_index() {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(int, count);
        QFETCH(int, ins);
        // Qualified because the slot of the same name hides the free function.
        QCOMPARE(kakiro::insert_index(x, y, 4, count), ins);
    }

    void hit_and_columns() {
        QCOMPARE(hit(0, 0, 4, 8), std::optional<int>(0));
        QCOMPARE(hit(599.9, 409.9, 4, 8), std::optional<int>(7));
        // Without the column check this would count as index 4, the first page of the next row.
        QCOMPARE(hit(600, 10, 4, 8), std::nullopt);   // right of the last column
        QCOMPARE(hit(160, 210, 4, 5), std::nullopt);  // after the last page
        // Dividing -1 by the cell width truncates to column 0, so negatives need their own test.
        QCOMPARE(hit(-1, 10, 4, 8), std::nullopt);
        QCOMPARE(hit(10, 10, 4, 0), std::nullopt);
        QCOMPARE(columns_for_width(449), 2);
        QCOMPARE(columns_for_width(450), 3);
        // Never below 1, since the column count is used as a divisor.
        QCOMPARE(columns_for_width(149), 1);
        QCOMPARE(columns_for_width(0), 1);
    }
};

KAKIRO_GUI_TEST(PageGridTest);

}  // namespace kakiro

#include "page_grid_test.moc"
