#pragma once

#include <QByteArray>

namespace kakiro::pdf {

// zlib data for a FlateDecode stream. The compressor's state is made once
// per thread and reset between uses: setting it up costs more than
// compressing a page's worth of our content. Small data gets a small
// state, whose reset costs little.
QByteArray deflate_bytes(const QByteArray& raw);

}  // namespace kakiro::pdf
