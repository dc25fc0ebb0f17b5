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

QByteArray folder_of(const QByteArray& name) {
    const qsizetype slash = name.lastIndexOf('/');
    if (slash < 0) return ".";
    return slash == 0 ? QByteArray("/") : name.left(slash);
}

// A short hidden name in `folder`: whatever the length of the name it
// stands in for, it never makes a legal name too long.
QByteArray hidden_name(const QByteArray& folder) {
    const QByteArray tag = QByteArray::number(QRandomGenerator::global()->generate(), 36).rightJustified(7, '0');
    return folder + "/.kakiro-" + tag;
}

// The file being written: on Linux one without a name (O_TMPFILE), so a
// process killed at any moment leaves nothing behind; elsewhere, or where
// the file system cannot, a new file of a short hidden name. Created as any
// new file is (0666 less the umask).
struct Temporary {
    int fd = -1;
    QByteArray name;  // empty while the file has none
};

Temporary create_in(const QByteArray& folder) {
#ifdef O_TMPFILE
    const int unnamed = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (unnamed >= 0) return {unnamed, {}};
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return {};
#endif
    constexpr int ATTEMPTS = 100;
    for (int i = 0; i < ATTEMPTS; ++i) {
        QByteArray name = hidden_name(folder);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return {fd, std::move(name)};
        if (errno != EEXIST) return {};
    }
    return {};
}

// Gives a complete unnamed file a hidden name beside its final one, the
// last step before the rename: only a kill between the two leaves it.
bool name_unnamed(int fd, QByteArray& name_taken, const QByteArray& folder) {
    const QByteArray by_descriptor = "/proc/self/fd/" + QByteArray::number(fd);
    constexpr int ATTEMPTS = 100;
    for (int i = 0; i < ATTEMPTS; ++i) {
        QByteArray name = hidden_name(folder);
        if (::linkat(AT_FDCWD, by_descriptor.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            name_taken = std::move(name);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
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

}  // namespace

AtomicFile::AtomicFile(const QString& path, AtLink at_link)
    : name_(replaced_name(path, at_link)), folder_(folder_of(name_)) {
    Temporary temporary = create_in(folder_);
    if (temporary.fd < 0) {
        failure_ = describe_errno(errno);
        return;
    }
    fd_ = temporary.fd;
    temporary_name_ = std::move(temporary.name);
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temporary_name_.isEmpty()) ::unlink(temporary_name_.constData());
}

bool AtomicFile::write(const QByteArray& bytes) {
    if (!failure_.isEmpty()) return false;
    if (write_all(fd_, bytes)) return true;
    failure_ = describe_errno(errno);
    return false;
}

QString AtomicFile::reading_path() const {
    if (!temporary_name_.isEmpty()) return QFile::decodeName(temporary_name_);
    return QStringLiteral("/proc/self/fd/%1").arg(fd_);
}

QString AtomicFile::commit() {
    if (!failure_.isEmpty()) return failure_;
    const std::optional<mode_t> mode = kept_mode(name_);
    const bool named = (!mode || ::fchmod(fd_, *mode) == 0) && ::fsync(fd_) == 0 &&
                       (!temporary_name_.isEmpty() || name_unnamed(fd_, temporary_name_, folder_));
    const int reason = errno;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    // rename() replaces the name, never what a link there points to.
    if (named && closed && ::rename(temporary_name_.constData(), name_.constData()) == 0) {
        committed_ = true;
        return {};
    }
    failure_ = describe_errno(named ? errno : reason);
    return failure_;
}

QString write_file_atomically(const QString& path, const QByteArray& bytes, AtLink at_link) {
    AtomicFile file(path, at_link);
    file.write(bytes);
    return file.commit();
}

}  // namespace kakiro
