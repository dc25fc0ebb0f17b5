#pragma once

#include <QString>

namespace kakiro::bench {

// A one-page PDF of 85,000 small objects packed into object streams, the
// shape of a large linearised file; written at `path` (qpdf packs it).
void write_large_file(const QString& path);

// Median milliseconds of `mutool clean -ggz` on `path`, writing `scratch`:
// MuPDF's own collection without merging duplicates, the floor of any
// save of that file.
double clean_floor_ms(const QString& path, const QString& scratch, int runs);

}  // namespace kakiro::bench
