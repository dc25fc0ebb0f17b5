#pragma once

#include <QString>

namespace kakiro {

// The warning for a page that cannot be shown; `page_number` counts from 1.
QString page_problem_text(const QString& path, int page_number, const QString& reason);

}  // namespace kakiro
