/*
 * Drives register_stamp_interactive() through a table of dialog answers, then checks which dialogs
 * opened and what was left on disk. QtTest runs flow_data() first and then flow() once per row.
 * Each run writes its own input files into a TempHome and queues the answers before the call,
 * because the call asks for them while it runs.
 */
#include <QFileInfo>
#include <QTest>

#include "engine/stores/stamp_library.h"
#include "scripted_dialogs.h"
#include "shell/stamp_registration.h"
#include "temp_home.h"
#include "test_files.h"
#include "test_registry.h"

namespace kakiro {

class StampRegistrationTest : public QObject {
    Q_OBJECT

private slots:
    void flow_data() {
        QTest::addColumn<QString>("file");        // "" cancels the file dialog
        QTest::addColumn<QVariant>("name");       // invalid cancels the name prompt
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<QString>("registered");  // "" when nothing is registered
        QTest::newRow("cancel file") << "" << QVariant() << QStringList{"open_file"} << "";
        QTest::newRow("cancel name") << "代表者印.png" << QVariant() << QStringList{"open_file", "ask_text"} << "";
        QTest::newRow("typed name kept as typed")
            << "代表者印.png" << QVariant(" 社印 ") << QStringList{"open_file", "ask_text"} << " 社印 ";
        // An empty answer is valid and so differs from the invalid QVariant that cancels. The
        // stamp is then named after the file, extension included, although the prompt had offered
        // the name without it.
        QTest::newRow("empty name: file name with extension")
            << "代表者印.png" << QVariant("") << QStringList{"open_file", "ask_text"} << "代表者印.png";
        QTest::newRow("not an image")
            << "メモ.png" << QVariant("メモ") << QStringList{"open_file", "ask_text", "warning"} << "";
        QTest::newRow("an image too large for a seal")
            << "巨大.png" << QVariant("巨大") << QStringList{"open_file", "ask_text", "warning"} << "";
    }
    void flow() {
        QFETCH(QString, file);
        QFETCH(QVariant, name);
        QFETCH(QStringList, dialogs);
        QFETCH(QString, registered);
        testing::TempHome home;
        testing::write_bytes(home.file("代表者印.png"), testing::png_bytes(20, 30));
        testing::write_bytes(home.file("メモ.png"), "just text");
        // The height is the largest 32-bit signed int. This row must end in the "too large"
        // warning, not in the one for an unreadable image that メモ.png gets.
        testing::write_bytes(home.file("巨大.png"), testing::declared_png_bytes(1, 2147483647));
        testing::ScopedDialogs fake;
        fake->answer(file.isEmpty() ? QVariant() : QVariant(home.file(file)));
        // Queued for every row, even "cancel file", where only open_file is expected and this
        // answer stays unused.
        fake->answer(name);

        const std::optional<QString> id = register_stamp_interactive(nullptr);

        // Comparing the whole list checks the order too, and shows that no further dialog opened
        // after a cancel.
        QStringList kinds;
        for (const testing::DialogCall& call : fake->calls()) kinds << call.kind;
        QCOMPARE(kinds, dialogs);
        const testing::DialogCall& open = fake->calls().front();
        QCOMPARE(open.title, QStringLiteral("印鑑画像を選択"));
        QCOMPARE(open.text, QStringLiteral("画像 (*.png *.jpg *.jpeg *.bmp *.gif);;すべて (*.*)"));
        if (dialogs.size() > 1) {
            const testing::DialogCall& ask = fake->calls().at(1);
            QCOMPARE(ask.title, QStringLiteral("印鑑の名前"));
            QCOMPARE(ask.text, QStringLiteral("印鑑の名前（例: 代表者印）:"));
            // For 代表者印.png the prompt starts with 代表者印.
            QCOMPARE(ask.extra, QFileInfo(file).completeBaseName());
        }
        if (dialogs.contains("warning")) {
            QCOMPARE(fake->calls().last().title, QStringLiteral("登録"));
            QCOMPARE(fake->calls().last().text, file == QStringLiteral("巨大.png") ? QStringLiteral("画像が大きすぎます")
                                                                                   : QStringLiteral("画像を読み込めませんでした。"));
        }

        QCOMPARE(id.has_value(), !registered.isEmpty());
        if (registered.isEmpty()) {
            // A cancelled or refused registration must not even create the stamps file. The return
            // keeps the checks below from indexing an empty list.
            QVERIFY(!QFileInfo::exists(stamps_path()));
            return;
        }
        const Json stamps = load_stamps();
        QCOMPARE(stamps.size(), size_t(1));
        QCOMPARE(to_qstring(stamps[0]["id"].get<std::string>()), *id);
        QCOMPARE(to_qstring(stamps[0]["name"].get<std::string>()), registered);
        // The height given to png_bytes(20, 30) above.
        QCOMPARE(stamps[0]["h"].get<int>(), 30);
    }
};

KAKIRO_GUI_TEST(StampRegistrationTest);

}  // namespace kakiro

#include "stamp_registration_test.moc"
