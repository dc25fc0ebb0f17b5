#include "temp_home.h"

#include <stdexcept>

namespace kakiro::testing {

TempHome::TempHome() : dir_(QDir::tempPath() + QStringLiteral("/kakiro-home-XXXXXX")) {
    if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary home folder");
    qputenv("HOME", QFile::encodeName(dir_.path()));
    qputenv("USERPROFILE", QFile::encodeName(dir_.path()));
}

}  // namespace kakiro::testing
