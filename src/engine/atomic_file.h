#pragma once

#include <QByteArray>
#include <QString>

namespace kakiro {

// Writes `bytes` to a temporary file beside `path` and renames it over
// `path` once complete, so a failed write leaves an earlier file intact.
// Returns the reason of a failure, or an empty text on success.
QString write_file_atomically(const QString& path, const QByteArray& bytes);

}  // namespace kakiro
