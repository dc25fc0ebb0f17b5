#include "engine/atomic_file.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/io_error.h"

namespace kakiro {
namespace {

// The name the new file takes: `path` itself, or with WriteTarget the
// file an existing link leads to.
QByteArray replaced_name(const QString& path, AtLink at_link) {
    const QByteArray name = QFile::encodeName(path);
    if (at_link == AtLink::ReplaceLink) return name;
    std::error_code missing;
    const std::filesystem::path target = std::filesystem::canonical(name.toStdString(), missing);
    return missing ? name : QByteArray::fromStdString(target.string());
}

// A replaced regular file's permissions, or those of a new file.
mode_t mode_for(const QByteArray& name) {
    struct stat existing {};
    if (::lstat(name.constData(), &existing) == 0 && S_ISREG(existing.st_mode)) return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool write_all(int fd, const QByteArray& bytes) {
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        at += written;
        left -= written;
    }
    return true;
}

// Fills, syncs and closes the temporary; errno tells why when it fails.
bool complete(int fd, const QByteArray& bytes, mode_t mode) {
    const bool ok = write_all(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    const int reason = errno;
    const bool closed = ::close(fd) == 0;
    if (!ok) errno = reason;
    return ok && closed;
}

}  // namespace

QString write_file_atomically(const QString& path, const QByteArray& bytes, AtLink at_link) {
    const QByteArray name = replaced_name(path, at_link);
    QByteArray temporary = name + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return describe_errno(errno);
    // rename() replaces the name, never what a link there points to.
    if (!complete(fd, bytes, mode_for(name)) || ::rename(temporary.constData(), name.constData()) != 0) {
        const int reason = errno;
        ::unlink(temporary.constData());
        return describe_errno(reason);
    }
    return {};
}

}  // namespace kakiro
