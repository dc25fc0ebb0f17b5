#include "engine/home_folder.h"

#include <QDir>

namespace kakiro {

QString home_folder() {
    for (const char* name : {"HOME", "USERPROFILE"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty()) return value;
    }
    return QDir::homePath();
}

}  // namespace kakiro
