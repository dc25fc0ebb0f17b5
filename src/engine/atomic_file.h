#pragma once

#include <QByteArray>
#include <QString>

namespace kakiro {

// What a write does when its path is a symbolic link.
enum class AtLink {
    WriteTarget,  // the file the link leads to is replaced (stores a user links elsewhere)
    ReplaceLink,  // the link itself is replaced by the new file (outputs)
};

// Writes `bytes` to a temporary file beside the file it replaces and
// renames it over that file once complete and synced, so a failed write
// leaves an earlier file intact. A replaced file keeps its permissions.
// Returns the reason of a failure (describe_errno), or an empty text.
QString write_file_atomically(const QString& path, const QByteArray& bytes, AtLink at_link = AtLink::WriteTarget);

}  // namespace kakiro
