// The real message box of a result with 詳細: its details pane is wide
// enough for a file's path and the system's reason on one line.

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "shell/qt_dialogs.h"
#include "test_registry.h"

namespace kakiro {

class MessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void the_details_pane_holds_a_long_line() {
        const QString line = QStringLiteral("/home/user/書類/2026年12月/見積書_記入済.pdf: No space left on device");
        int pane_width = 0;
        int needed = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            if (auto* pane = box->findChild<QTextEdit*>()) {
                pane_width = pane->minimumWidth();
                needed = pane->fontMetrics().horizontalAdvance(line);
            }
            box->accept();
        });
        QtDialogs().show_warning_details(nullptr, QStringLiteral("結果"), QStringLiteral("完了: 0 件"), line);
        QVERIFY(needed > 0);
        QVERIFY2(pane_width >= needed, qPrintable(QStringLiteral("%1 px for a line of %2 px").arg(pane_width).arg(needed)));
    }
};

KAKIRO_GUI_TEST(MessageBoxTest);

}  // namespace kakiro

#include "message_box_test.moc"
