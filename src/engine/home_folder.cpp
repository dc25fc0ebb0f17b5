#include "engine/home_folder.h"

#include <QDir>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>

#include <vector>
#endif

namespace kakiro {
namespace {

// The user database's home folder, as a login would set HOME; empty where
// there is none.
QString home_of_user() {
#ifdef Q_OS_UNIX
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return QString::fromLocal8Bit(found->pw_dir);
#endif
    return {};
}

}  // namespace

QString home_folder() {
    for (const char* name : {"HOME", "USERPROFILE"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty()) return value;
    }
    // Without either, Qt would answer the root folder.
    const QString from_database = home_of_user();
    return from_database.isEmpty() ? QDir::homePath() : from_database;
}

}  // namespace kakiro
