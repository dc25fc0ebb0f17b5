#include "cli_process.h"

#include <QProcess>

namespace kakiro::testing {

ProcessResult run_program(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

ProcessResult kakiro_fill(const QStringList& args) {
    return run_program(QStringLiteral(KAKIRO_FILL), args);
}

}  // namespace kakiro::testing
