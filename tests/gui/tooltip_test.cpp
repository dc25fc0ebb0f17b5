/*
 * Checks when a Tooltip opens and closes, where its label is placed, and that it stays within the
 * screen. The tests send enter and leave events straight to the widget, so the real mouse pointer
 * plays no part. sendEvent() returns after the event is handled, which lets each test look at
 * tip() on the next line without waiting.
 */
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QPushButton>
#include <QTest>

#include "shell/tooltip.h"
#include "test_registry.h"

namespace kakiro {

class TooltipTest : public QObject {
    Q_OBJECT

    static void enter(QWidget* widget) {
        // The three positions are local, within the window, and global; the first two are just set
        // to the same point here.
        QEnterEvent event(QPointF(1, 1), QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)));
        QCoreApplication::sendEvent(widget, &event);
    }
    static void leave(QWidget* widget) {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &event);
    }

private slots:
    void opens_below_the_widget_and_closes_on_leave() {
        QWidget window;
        auto* button = new QPushButton(QStringLiteral("左揃え"), &window);
        button->setGeometry(40, 30, 60, 24);
        window.move(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* tooltip = new Tooltip(button, QStringLiteral("左揃え"));

        enter(button);
        QVERIFY(tooltip->tip());
        QCOMPARE(tooltip->tip()->text(), QStringLiteral("左揃え"));
        const QPoint origin = button->mapToGlobal(QPoint(0, 0));
        // The tip starts 16 to the right of the button's left edge and 2 below its bottom, 24
        // being the button's height. A button at global (140, 130) gets its tip at (156, 156).
        QCOMPARE(tooltip->tip()->pos(), QPoint(origin.x() + 16, origin.y() + 24 + 2));
        QCOMPARE(tooltip->tip()->font().pointSize(), 9);

        enter(button);  // a second enter keeps the one tip
        QCOMPARE(button->findChildren<QLabel*>().size(), 1);

        leave(button);
        QVERIFY(!tooltip->tip());
        // The label must be gone from the button's children, not merely hidden, as soon as the
        // leave event returns.
        QCOMPARE(button->findChildren<QLabel*>().size(), 0);
        leave(button);  // leaving again is harmless
    }

    // A widget at the screen's right or bottom edge: the whole tip shows.
    void stays_on_the_screen_at_its_edges() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // QRect::right() is the last column inside the area, hence the + 1. On an area 1920 wide
        // from 0, the first window starts at 1850 and its 70 columns end at 1919. The second
        // window, 30 high, starts 40 above the bottom edge and leaves 10 rows under it.
        for (const QPoint corner : {QPoint(area.right() + 1 - 70, area.top() + 100), QPoint(area.left() + 100, area.bottom() + 1 - 40)}) {
            QWidget window;
            // Without a frame, the geometry set below is the window's whole outline, so nothing is
            // added around it at the edge.
            window.setWindowFlag(Qt::FramelessWindowHint);
            auto* button = new QPushButton(QStringLiteral("全削除"), &window);
            button->setGeometry(0, 0, 60, 24);
            window.setGeometry(QRect(corner, QSize(70, 30)));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            auto* tooltip = new Tooltip(button, QStringLiteral("すべてのページの記入欄を削除します"));
            enter(button);
            QVERIFY(tooltip->tip());
            QVERIFY2(area.contains(tooltip->tip()->geometry()),
                     qPrintable(QStringLiteral("%1,%2 %3x%4").arg(tooltip->tip()->x()).arg(tooltip->tip()->y())
                                    .arg(tooltip->tip()->width()).arg(tooltip->tip()->height())));
            leave(button);
        }
    }

    // The same enter event that opens a tip in the other tests must leave tip() null here.
    void empty_text_never_opens() {
        QPushButton button;
        button.show();
        auto* tooltip = new Tooltip(&button, QString());
        enter(&button);
        QVERIFY(!tooltip->tip());
    }
};

KAKIRO_GUI_TEST(TooltipTest);

}  // namespace kakiro

#include "tooltip_test.moc"
