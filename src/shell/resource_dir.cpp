#include "shell/resource_dir.h"

#include <QCoreApplication>
#include <QDir>

namespace kakiro {

QString resource_dir(const QString& name) {
    // The build tree mirrors the installed layout: bin/ beside share/kakiro/.
    const QDir folder(QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                      + QStringLiteral(KAKIRO_RESOURCE_RELATIVE_DIR)));
    const QString path = name.isEmpty() ? folder.path() : folder.filePath(name);
    return QDir::toNativeSeparators(path);
}

}  // namespace kakiro
