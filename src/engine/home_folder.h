#pragma once

#include <QString>

namespace kakiro {

// The user's home folder: HOME, or USERPROFILE where HOME is not set
// (Windows). Falls back to Qt's idea of home when neither is set.
QString home_folder();

}  // namespace kakiro
