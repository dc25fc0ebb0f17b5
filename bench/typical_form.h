#pragma once

#include <QString>

#include "engine/records/json.h"

namespace kakiro::bench {

// Writes the typical form of the benchmarks (2 pages of text) to `path`.
void write_typical_form(const QString& path);

// Its template: 10 text fields and 1 seal, the seal registered in the
// current HOME from `seal_png`.
Json typical_template(const QString& seal_png);

}  // namespace kakiro::bench
