// Notes wrap only where a phrase ends, never inside a Japanese word.

#include <QFontMetrics>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>

#include "engine/filling/line_breaking.h"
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
            QVERIFY2(QStringLiteral("。、）」 ").contains(lines[i].back()), qPrintable(lines[i]));
        // A single phrase: what closes it (）。 say) only at its end.
        const QRegularExpression single_phrase(QStringLiteral("^[^。、）」 ]*[。、）」 ]*$"));
        for (const QString& line : lines) {
            // Only a single phrase may be wider than the width.
            const bool one_phrase = single_phrase.match(line).hasMatch();
            QVERIFY2(metrics.horizontalAdvance(line) <= width || one_phrase, qPrintable(line));
        }
        if (width >= 400) QCOMPARE(lines.size(), 1);
        if (width == 220) QVERIFY(lines.size() >= 2);
    }

    // Japanese line breaking: no line begins with 。、）」 nor ends with 「（,
    // whatever the width puts at the break.
    void no_line_begins_with_closing_or_ends_with_opening_punctuation_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("。 after ）") << QStringLiteral("登録した印鑑を参照します（画像は保存しません）。サイズは後で調整できます。");
        QTest::newRow("、 after 」") << QStringLiteral("種類「画像（押印）」、位置、大きさを選びます。続けて保存します。");
        QTest::newRow("「 and （ after a phrase") << QStringLiteral("保存します。「確認」を押します。（任意）続けます。");
        QTest::newRow("… and ！ after a phrase") << QStringLiteral("準備中です、…お待ちください。！次へ進みます。");
    }
    void no_line_begins_with_closing_or_ends_with_opening_punctuation() {
        QFETCH(QString, text);
        const QFontMetrics metrics(QGuiApplication::font());
        for (int width = 10; width <= metrics.horizontalAdvance(text) + 10; width += 7) {
            const QStringList lines = wrap_at_phrases(text, metrics, width).split(QLatin1Char('\n'));
            QCOMPARE(lines.join(QString()), text);
            for (const QString& line : lines) {
                // The rules of the fill's line breaking, the same in the notes.
                QVERIFY2(!may_not_start_line(line.front()), qPrintable(QStringLiteral("%1: %2").arg(width).arg(line)));
                QVERIFY2(!may_not_end_line(line.back()), qPrintable(QStringLiteral("%1: %2").arg(width).arg(line)));
            }
        }
    }
};

KAKIRO_GUI_TEST(PhraseWrapTest);

}  // namespace kakiro

#include "phrase_wrap_test.moc"
