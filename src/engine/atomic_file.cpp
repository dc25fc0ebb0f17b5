#include "engine/atomic_file.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <filesystem>
#include <optional>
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

// A replaced regular file's permissions; none for a new file, which takes
// the usual ones from its creation.
std::optional<mode_t> kept_mode(const QByteArray& name) {
    struct stat existing {};
    if (::lstat(name.constData(), &existing) == 0 && S_ISREG(existing.st_mode)) return existing.st_mode & 07777;
    return std::nullopt;
}

// A new file of a name beside `name`, created as any new file is (0666
// less the umask); its name goes to `temporary`. -1 with errno on failure.
int create_beside(const QByteArray& name, QByteArray& temporary) {
    constexpr int ATTEMPTS = 100;
    for (int i = 0; i < ATTEMPTS; ++i) {
        const QByteArray tag = QByteArray::number(QRandomGenerator::global()->generate(), 36).rightJustified(7, '0');
        temporary = name + '.' + tag;
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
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
bool complete(int fd, const QByteArray& bytes, std::optional<mode_t> mode) {
    const bool ok = write_all(fd, bytes) && (!mode || ::fchmod(fd, *mode) == 0) && ::fsync(fd) == 0;
    const int reason = errno;
    const bool closed = ::close(fd) == 0;
    if (!ok) errno = reason;
    return ok && closed;
}

}  // namespace

QString write_file_atomically(const QString& path, const QByteArray& bytes, AtLink at_link) {
    const QByteArray name = replaced_name(path, at_link);
    QByteArray temporary;
    const int fd = create_beside(name, temporary);
    if (fd < 0) return describe_errno(errno);
    // rename() replaces the name, never what a link there points to.
    if (!complete(fd, bytes, kept_mode(name)) || ::rename(temporary.constData(), name.constData()) != 0) {
        const int reason = errno;
        ::unlink(temporary.constData());
        return describe_errno(reason);
    }
    return {};
}

}  // namespace kakiro
