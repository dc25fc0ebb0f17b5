// Qt's own file dialog speaks Japanese: its columns through our proxy.

#include <QDateTime>
#include <QDir>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTest>

#include "shell/japanese_file_columns.h"
#include "temp_home.h"
#include "test_files.h"
#include "test_registry.h"

namespace kakiro {

// Puts a real QFileSystemModel behind the column proxy and reads single cells back through it, as
// a view would. Type, size and date come out as fixed texts, while the name passes through
// unchanged.
class FileDialogTest : public QObject {
    Q_OBJECT

private slots:
    void columns_are_japanese_whatever_the_system_locale() {
        testing::TempHome home;
        QDir().mkpath(home.file("folder"));
        testing::write_bytes(home.file("form.pdf"), QByteArray(2048, 'x'));
        QFileSystemModel files;
        QSignalSpy loaded(&files, &QFileSystemModel::directoryLoaded);
        files.setRootPath(home.path());
        // The model reads folders on a thread of its own, so the rows can be missing until this
        // signal arrives.
        QVERIFY(loaded.wait(5000));
        JapaneseFileColumns columns(nullptr);
        columns.setSourceModel(&files);
        const auto cell = [&](const QString& name, int column) {
            const QModelIndex source = files.index(home.file(name), column);
            return columns.mapFromSource(source).data(Qt::DisplayRole).toString();
        };
        QCOMPARE(cell("folder", 2), QStringLiteral("フォルダー"));
        QCOMPARE(cell("folder", 1), QString());
        // 2048 bytes / 1024 = 2.0.
        QCOMPARE(cell("form.pdf", 1), QStringLiteral("2.0 KB"));
        const QString date = cell("form.pdf", 3);
        // The file's time differs on every run, so only its shape is checked: text off the pattern
        // parses to an invalid date.
        QVERIFY2(QDateTime::fromString(date, QStringLiteral("yyyy/MM/dd H:mm")).isValid(), qPrintable(date));
        QCOMPARE(cell("form.pdf", 0), QStringLiteral("form.pdf"));  // other columns as Qt gives them
    }
};

KAKIRO_GUI_TEST(FileDialogTest);

}  // namespace kakiro

#include "file_dialog_test.moc"
