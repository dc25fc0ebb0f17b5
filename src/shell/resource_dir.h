#pragma once

#include <QString>

namespace kakiro {

// The path of `name` in the folder of the program's data files (app.ico,
// icon/...), or that folder itself for an empty name. Not tested for
// existence: callers handle missing files.
QString resource_dir(const QString& name = {});

}  // namespace kakiro
