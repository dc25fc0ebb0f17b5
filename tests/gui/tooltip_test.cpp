#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "shell/tooltip.h"
#include "test_registry.h"

namespace kakiro {

class TooltipTest : public QObject {
    Q_OBJECT

    static void enter(QWidget* widget) {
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
        QCOMPARE(tooltip->tip()->pos(), QPoint(origin.x() + 16, origin.y() + 24 + 2));
        QCOMPARE(tooltip->tip()->font().pointSize(), 9);

        enter(button);  // a second enter keeps the one tip
        QCOMPARE(button->findChildren<QLabel*>().size(), 1);

        leave(button);
        QVERIFY(!tooltip->tip());
        QCOMPARE(button->findChildren<QLabel*>().size(), 0);
        leave(button);  // leaving again is harmless
    }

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
