/*
 * Holds one descriptor for the object's lifetime and offers its /proc path, which another open can
 * follow; the plain path serves when either is unavailable.
 */
#include "engine/pinned_file.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace kakiro {

PinnedFile::PinnedFile(const QString& path) : path_(path) {
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
}

PinnedFile::~PinnedFile() {
    if (fd_ >= 0) ::close(fd_);
}

QString PinnedFile::reopen_path() const {
    if (fd_ < 0) return path_;
    const QString held = QStringLiteral("/proc/self/fd/%1").arg(fd_);
    return QFileInfo::exists(held) ? held : path_;
}

}  // namespace kakiro
