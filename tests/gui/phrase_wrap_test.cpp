// Notes wrap only where a phrase ends, never inside a Japanese word.

#include <QFontMetrics>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>

#include "shell/phrase_wrap.h"
#include "test_registry.h"

namespace kakiro {

class PhraseWrapTest : public QObject {
    Q_OBJECT

private slots:
    void lines_end_where_phrases_end_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::newRow("seal note") << QStringLiteral("透過PNG推奨。アプリに登録した印鑑を参照します（テンプレートには画像は保存しません）。"
                                                     "サイズは配置後に右下ハンドルで調整できます。")
                                   << 340;
        QTest::newRow("panel hint") << QStringLiteral("PDF上をクリックで記入欄を追加。配置済みの欄はドラッグで移動、ダブルクリックで再編集できます。")
                                    << 220;
        QTest::newRow("narrower than a phrase") << QStringLiteral("とても長い一つの句でも、切らずに置く。") << 20;
        QTest::newRow("fits on one line") << QStringLiteral("短い注記。") << 400;
    }
    void lines_end_where_phrases_end() {
        QFETCH(QString, text);
        QFETCH(int, width);
        const QFontMetrics metrics(QGuiApplication::font());
        const QStringList lines = wrap_at_phrases(text, metrics, width).split(QLatin1Char('\n'));
        QCOMPARE(lines.join(QString()), text);  // nothing lost or added
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            QVERIFY2(QStringLiteral("。、） ").contains(lines[i].back()), qPrintable(lines[i]));
        const QRegularExpression phrase_end(QStringLiteral("[。、） ]"));
        for (const QString& line : lines) {
            // Only a single phrase may be wider than the width.
            const qsizetype first_end = line.indexOf(phrase_end);
            const bool one_phrase = first_end < 0 || first_end == line.size() - 1;
            QVERIFY2(metrics.horizontalAdvance(line) <= width || one_phrase, qPrintable(line));
        }
        if (width >= 400) QCOMPARE(lines.size(), 1);
        if (width == 220) QVERIFY(lines.size() >= 2);
    }
};

KAKIRO_GUI_TEST(PhraseWrapTest);

}  // namespace kakiro

#include "phrase_wrap_test.moc"
