#include "cli_process.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace kakiro::testing {

ProcessResult run_program(const QString& program, const QStringList& args, const QStringList& environment) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : environment) env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    process.setProcessEnvironment(env);
    process.start(program, args);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

ProcessResult kakiro_fill(const QStringList& args, const QStringList& environment) {
    return run_program(QStringLiteral(KAKIRO_FILL), args, environment);
}

}  // namespace kakiro::testing
