#include "checking_tools.h"

#include <QProcess>
#include <QRegularExpression>

namespace kakiro::testing {

QString run_tool(const QString& program, const QStringList& args, int* exit_code) {
    QProcess process;
    process.start(program, args);
    process.waitForFinished(60000);
    *exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

QImage poppler_render(const QString& path, int page) {
    const QString number = QString::number(page + 1);
    const QString prefix = path + QStringLiteral(".poppler");
    int code = 0;
    run_tool("pdftoppm", {"-r", "72", "-png", "-singlefile", "-f", number, "-l", number, path, prefix}, &code);
    return code == 0 ? QImage(prefix + QStringLiteral(".png")) : QImage();
}

QList<int> page_objects(const QString& path) {
    int code = 0;
    const QString listing = run_tool("mutool", {"show", path, "pages"}, &code);
    QList<int> objects;
    if (code != 0) return objects;
    static const QRegularExpression line(QStringLiteral("^page \\d+ = (\\d+) 0 R"), QRegularExpression::MultilineOption);
    for (auto match = line.globalMatch(listing); match.hasNext();) objects << match.next().captured(1).toInt();
    return objects;
}

}  // namespace kakiro::testing
