/*
 * Checks that the data folder is found, that a name joined to it gives a native path, and that the
 * icon files there load in the sizes the cases list.
 */
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QTest>

#include "shell/resource_dir.h"
#include "test_registry.h"

namespace kakiro {

class ResourcesTest : public QObject {
    Q_OBJECT

private slots:
    void joins_names_to_the_data_folder() {
        const QString folder = resource_dir();
        QVERIFY(QDir(folder).exists());
        QCOMPARE(resource_dir(QStringLiteral("icon/undo.png")),
                 QDir::toNativeSeparators(folder + QStringLiteral("/icon/undo.png")));
    }

    void icons_load_at_their_sizes_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("size");
        QTest::newRow("undo") << "undo" << 30;
        QTest::newRow("redo") << "redo" << 30;
        for (const char* key : {"left", "right", "hcenter", "top", "bottom", "vcenter", "mv_up", "mv_down",
                                "mv_left", "mv_right"})
            QTest::newRow(key) << key << 16;
    }
    void icons_load_at_their_sizes() {
        QFETCH(QString, key);
        QFETCH(int, size);
        const QImage image(resource_dir(QStringLiteral("icon/%1.png").arg(key)));
        // An image that fails to load has size 0x0, so a missing or unreadable file fails here
        // too.
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(image.hasAlphaChannel());
    }

    void window_icon_file_is_usable() {
        const QIcon icon(resource_dir(QStringLiteral("app.ico")));
        // An ICO file can hold several sizes and only 32x32 is required. A file that does not load
        // offers no sizes, so it fails as well.
        QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
    }
};

KAKIRO_GUI_TEST(ResourcesTest);

}  // namespace kakiro

#include "resources_test.moc"
