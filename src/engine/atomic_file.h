#pragma once

#include <QByteArray>
#include <QString>

namespace kakiro {

// What a write does when its path is a symbolic link.
enum class AtLink {
    WriteTarget,  // the file the link leads to is replaced (stores a user links elsewhere)
    ReplaceLink,  // the link itself is replaced by the new file (outputs)
};

// A file written piece by piece that replaces the file at `path` only when
// committed complete and synced; until then it has no name (or a short
// hidden one beside its final one), and one never committed leaves
// nothing behind. A replaced file keeps its permissions.
class AtomicFile {
public:
    explicit AtomicFile(const QString& path, AtLink at_link = AtLink::WriteTarget);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False, with failure() set, once anything has failed.
    bool write(const QByteArray& bytes);
    // Where the bytes written so far can be read back before the commit.
    QString reading_path() const;
    // Puts the file in place. Returns the reason of a failure (describe_errno),
    // or an empty text.
    QString commit();
    const QString& failure() const { return failure_; }

private:
    QByteArray name_;
    QByteArray folder_;
    int fd_ = -1;
    QByteArray temporary_name_;  // empty while the file has none
    bool committed_ = false;
    QString failure_;
};

// Writes `bytes` to a temporary file beside the file it replaces and
// renames it over that file once complete and synced, so a failed write
// leaves an earlier file intact. A replaced file keeps its permissions.
// Returns the reason of a failure (describe_errno), or an empty text.
QString write_file_atomically(const QString& path, const QByteArray& bytes, AtLink at_link = AtLink::WriteTarget);

}  // namespace kakiro
