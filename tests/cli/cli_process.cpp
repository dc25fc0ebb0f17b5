/*
 * Runs a program to its end with its input closed at once, and hands back its exit code and both
 * outputs decoded as UTF-8.
 */
#include "cli_process.h"

#include <QProcess>

#include "checking_tools.h"

namespace kakiro::testing {

ProcessResult run_program(const QString& program, const QStringList& args, const QStringList& environment) {
    QProcess process;
    set_environment(process, environment);
    process.start(program, args);
    process.closeWriteChannel();
    // A program that does not start, takes over 60 seconds or crashes gives the default result:
    // status -1 and empty texts, whatever it had printed.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

ProcessResult kakiro_fill(const QStringList& args, const QStringList& environment) {
    return run_program(QStringLiteral(KAKIRO_FILL), args, environment);
}

}  // namespace kakiro::testing
