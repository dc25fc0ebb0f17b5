#pragma once

#include <QByteArray>
#include <QString>

namespace kakiro::testing {

QByteArray read_bytes(const QString& path);
void write_bytes(const QString& path, const QByteArray& bytes);

// A PNG of the given size, half transparent, as a file's bytes.
QByteArray png_bytes(int width, int height);

}  // namespace kakiro::testing
