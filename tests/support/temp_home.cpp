/*
 * Redirects the home folder through environment variables, which the whole process shares.
 */
#include "temp_home.h"

#include <stdexcept>

namespace kakiro::testing {

TempHome::TempHome()
    : dir_(QDir::tempPath() + QStringLiteral("/kakiro-home-XXXXXX")),
      previous_home_(qgetenv("HOME")),
      previous_profile_(qgetenv("USERPROFILE")) {
    // Checked before the variables change: when a constructor throws, its destructor does not run
    // to restore them.
    if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary home folder");
    qputenv("HOME", QFile::encodeName(dir_.path()));
    qputenv("USERPROFILE", QFile::encodeName(dir_.path()));
}

TempHome::~TempHome() {
    qputenv("HOME", previous_home_);
    qputenv("USERPROFILE", previous_profile_);
}

}  // namespace kakiro::testing
