#pragma once

#include <QString>

namespace kakiro::bench {

// A PDF of `pages` A4 pages, each one full-page JPEG of noise (about
// 500 KB): the shape of a scanned file, where decoding the image is the
// cost of a page.
void write_scanned_file(const QString& path, int pages);

}  // namespace kakiro::bench
