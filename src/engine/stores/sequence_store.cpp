#include "engine/stores/sequence_store.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "engine/home_folder.h"
#include "engine/stores/store_file.h"

namespace kakiro {
namespace {

// Holds the store's lock while it lives; a lock that cannot be had (a
// read-only home) leaves the store to the last writer, as before.
class StoreLock {
public:
    StoreLock() {
        const QByteArray path = QFile::encodeName(QDir(home_folder()).filePath(QStringLiteral(".kakiro_sequences.lock")));
        fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~StoreLock() {
        if (fd_ < 0) return;
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    int fd_ = -1;
};

// The store's entries: {"template": key, "next": place}.
Json::iterator entry_of(Json& entries, const QString& key) {
    const std::string wanted = key.toStdString();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->is_object() && it->value("template", std::string()) == wanted) return it;
    }
    entries.push_back(Json{{"template", wanted}, {"next", 0}});
    return entries.end() - 1;
}

long long next_of(const Json& entry) {
    const Json next = entry.value("next", Json(0));
    return next.is_number_integer() && next.get<long long>() >= 0 ? next.get<long long>() : 0;
}

}  // namespace

QString sequences_path() {
    return QDir(home_folder()).filePath(QStringLiteral(".kakiro_sequences.json"));
}

long long reserve_sequence(const QString& key) {
    const StoreLock lock;
    Json entries = read_store(sequences_path()).value_or(Json::array());
    const auto entry = entry_of(entries, key);
    const long long place = next_of(*entry);
    (*entry)["next"] = place + 1;
    write_store(sequences_path(), entries);
    return place;
}

void release_sequence(const QString& key, long long place) {
    const StoreLock lock;
    Json entries = read_store(sequences_path()).value_or(Json::array());
    const auto entry = entry_of(entries, key);
    if (next_of(*entry) != place + 1) return;  // another run has taken a later place
    (*entry)["next"] = place;
    write_store(sequences_path(), entries);
}

}  // namespace kakiro
