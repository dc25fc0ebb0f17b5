/*
 * Starts a probe program under a chosen argv[0] and checks where its crash log ends up and what
 * the log says. Each data row pairs an argv[0] with the folder expected to hold the log. The test
 * lays out a temporary folder tree, plants an old log at the expected place, runs the probe
 * through bash and then reads exit status, stderr and log in that order.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "test_registry.h"

namespace kakiro {

// Runs a start-up whose batch tab fails while it is built, invoked under a
// chosen argv[0], and reads the crash log it leaves.
class CrashLogTest : public QObject {
    Q_OBJECT

    struct Run {
        int exit_code;
        QProcess::ExitStatus status;
        QString stderr_text;
    };

    // The shell receives "bash" as $0, argv0 as $1 and the probe's path as $2, and exec -a
    // replaces the shell with the probe. The exit code and status are therefore the probe's own,
    // not those of a surrounding shell.
    static Run run_probe(const QString& argv0, const QString& working_dir, const QString& home) {
        const QString probe = QCoreApplication::applicationDirPath() + QStringLiteral("/failing_start_probe");
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(working_dir);
        process.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("exec -a \"$1\" \"$2\""),
                                               QStringLiteral("bash"), argv0, probe});
        // A timeout is reported as CrashExit, so the caller's status check fails before the exit
        // code is looked at.
        if (!process.waitForFinished(60000)) return {-1, QProcess::CrashExit, QStringLiteral("timed out")};
        return {process.exitCode(), process.exitStatus(), QString::fromUtf8(process.readAllStandardError())};
    }

    // Gives an empty string when the file cannot be opened, so a missing log fails the first check
    // for expected text.
    static QString read(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll());
    }

private slots:
    void log_lands_beside_the_invocation_path_or_at_home_data() {
        QTest::addColumn<QString>("argv0");
        QTest::addColumn<QString>("log_dir");
        // Paths are relative to the test's temporary folder; "HOME" is the home folder.
        QTest::newRow("folder of argv[0]") << "記録 先/kakiro" << "記録 先";
        QTest::newRow("bare name: working folder") << "kakiro" << "work";
        QTest::newRow("folder not writable: home") << "no such folder/kakiro" << "HOME";
    }
    void log_lands_beside_the_invocation_path_or_at_home() {
        QFETCH(QString, argv0);
        QFETCH(QString, log_dir);
        QTemporaryDir root;
        QDir base(root.path());
        QVERIFY(base.mkpath(QStringLiteral("記録 先")) && base.mkpath(QStringLiteral("work")) &&
                base.mkpath(QStringLiteral("HOME")));
        const QString log_path = base.filePath(log_dir + QStringLiteral("/kakiro_error.log"));
        {
            // The block closes the file, and so flushes the old report, before the probe starts.
            QFile old(log_path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an earlier report\n");
        }
        // A name without a slash must reach the probe bare, since adding the base folder would
        // turn it into a path.
        const QString invoked = argv0.contains(QLatin1Char('/')) ? base.filePath(argv0) : argv0;

        const Run run = run_probe(invoked, base.filePath(QStringLiteral("work")), base.filePath(QStringLiteral("HOME")));

        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.exit_code, 1);
        QVERIFY2(run.stderr_text.contains(QStringLiteral("一括記入タブを作れません")), qPrintable(run.stderr_text));
        const QString log = read(log_path);
        QVERIFY2(log.contains(QStringLiteral("kind: std::runtime_error")), qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("message: 一括記入タブを作れません")));
        // The stack is the one of the throw: the window's constructor is on it.
        QVERIFY2(log.contains(QStringLiteral("kakiro::App::App")), qPrintable(log));
        // The new report has to replace the old one rather than be appended to it.
        QVERIFY(!log.contains(QStringLiteral("an earlier report")));
    }
};

KAKIRO_GUI_TEST(CrashLogTest);

}  // namespace kakiro

#include "crash_log_test.moc"
