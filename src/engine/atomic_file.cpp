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
bool name_unnamed(Temporary& temporary, const QByteArray& folder) {
    const QByteArray by_descriptor = "/proc/self/fd/" + QByteArray::number(temporary.fd);
    constexpr int ATTEMPTS = 100;
    for (int i = 0; i < ATTEMPTS; ++i) {
        QByteArray name = hidden_name(folder);
        if (::linkat(AT_FDCWD, by_descriptor.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            temporary.name = std::move(name);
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

// Fills and syncs the temporary; errno tells why when it fails.
bool fill(int fd, const QByteArray& bytes, std::optional<mode_t> mode) {
    return write_all(fd, bytes) && (!mode || ::fchmod(fd, *mode) == 0) && ::fsync(fd) == 0;
}

}  // namespace

QString write_file_atomically(const QString& path, const QByteArray& bytes, AtLink at_link) {
    const QByteArray name = replaced_name(path, at_link);
    const QByteArray folder = folder_of(name);
    Temporary temporary = create_in(folder);
    if (temporary.fd < 0) return describe_errno(errno);
    const bool named = fill(temporary.fd, bytes, kept_mode(name)) &&
                       (!temporary.name.isEmpty() || name_unnamed(temporary, folder));
    const int reason = errno;
    const bool closed = ::close(temporary.fd) == 0;
    // rename() replaces the name, never what a link there points to.
    if (named && closed && ::rename(temporary.name.constData(), name.constData()) == 0) return {};
    const int why = named ? errno : reason;
    if (!temporary.name.isEmpty()) ::unlink(temporary.name.constData());
    return describe_errno(why);
}

}  // namespace kakiro
