#pragma once

#include <QByteArray>
#include <QString>

namespace kakiro::testing {

QByteArray read_bytes(const QString& path);
void write_bytes(const QString& path, const QByteArray& bytes);

// A PNG of the given size, half transparent, as a file's bytes.
QByteArray png_bytes(int width, int height);

// A valid PNG header that declares `width` x `height` pixels, with hardly
// any image data: a few bytes that ask a decoder for gigabytes.
QByteArray declared_png_bytes(quint32 width, quint32 height);

}  // namespace kakiro::testing
