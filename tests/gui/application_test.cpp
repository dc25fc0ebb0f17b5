/*
 * Checks that an exception thrown in a key handler neither closes the window nor stops later keys,
 * and that Qt's own dialog texts come out in Japanese.
 */
#include <QTest>
#include <QWidget>

#include <stdexcept>

#include "test_registry.h"

namespace kakiro {
namespace {

// A widget whose key handler fails on F1 and counts every other key.
class FailingWidget : public QWidget {
public:
    int keys_handled = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Thrown before the count, so a final keys_handled of 1 means the A typed after the failed
        // F1 arrived.
        if (event->key() == Qt::Key_F1) throw std::runtime_error("ハンドラ内の失敗");
        ++keys_handled;
    }
};

}  // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void failure_in_a_handler_leaves_the_window_open() {
        FailingWidget widget;
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QTest::keyClick(&widget, Qt::Key_F1);
        QVERIFY(widget.isVisible());
        QTest::keyClick(&widget, Qt::Key_A);
        QCOMPARE(widget.keys_handled, 1);
    }

    void qt_dialog_buttons_are_japanese() {
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
        // The lookup matches the whole source text, ampersand included.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("はい(&Y)"));
    }
};

KAKIRO_GUI_TEST(ApplicationTest);

}  // namespace kakiro

#include "application_test.moc"
