/*
 * Keeps one running number per key in a JSON array, shared by every process of the user. Each
 * operation on a key holds an exclusive file lock from before the read until after its last write,
 * so read, check and update act as one step. check_sequence_store proves the store usable,
 * reserve_sequence takes places before they are used, and release_sequence hands them back if
 * nobody took later ones.
 */
#include "engine/stores/sequence_store.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "engine/home_folder.h"
#include "engine/io_error.h"
#include "engine/stores/store_file.h"

namespace kakiro {
namespace {

QString lock_path() {
    return QDir(home_folder()).filePath(QStringLiteral(".kakiro_sequences.lock"));
}

[[noreturn]] void unreadable(const QString& why) {
    throw SequenceStoreError(QStringLiteral("連番の記録を読めません: %1（%2）。このファイルを別名で保存してから再実行してください")
                                 .arg(sequences_path(), why)
                                 .toStdString());
}

[[noreturn]] void unwritable(const QString& why) {
    throw SequenceStoreError(
        QStringLiteral("連番の記録に書き込めません: %1（%2）。ホームフォルダに書き込めるようにしてから再実行してください")
            .arg(sequences_path(), why)
            .toStdString());
}

// Holds the store's lock while it lives.
class StoreLock {
public:
    StoreLock() {
        const QByteArray path = QFile::encodeName(lock_path());
        fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) fail();
        // Waits until any other holder lets go. The lock sits on a file of its own, which
        // replacing the store leaves alone.
        if (::flock(fd_, LOCK_EX) != 0) {
            // Kept before close, which may overwrite errno.
            const int code = errno;
            ::close(fd_);
            fail(code);
        }
    }
    ~StoreLock() {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    [[noreturn]] static void fail(int code = errno) {
        throw SequenceStoreError(QStringLiteral("連番の記録をロックできません: %1（%2）。このファイルを別名にするか、"
                                                "ホームフォルダに書き込めるようにしてから再実行してください")
                                     .arg(lock_path(), describe_errno(code))
                                     .toStdString());
    }

    int fd_ = -1;
};

// The store's entries, {"template": key, "next": place}; an absent store
// has none.
Json read_entries() {
    QString problem;
    std::optional<Json> entries = read_store(sequences_path(), &problem);
    // Only a store that exists but does not read sets a problem. Going on with an empty array
    // would restart each key at 0.
    if (!problem.isEmpty()) unreadable(problem);
    return entries.value_or(Json::array());
}

void write_entries(const Json& entries) {
    const QString failure = write_store(sequences_path(), entries);
    if (!failure.isEmpty()) unwritable(failure);
}

// The entry of `key`, added when there is none.
Json::iterator entry_of(Json& entries, const QString& key) {
    const std::string wanted = key.toStdString();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->is_object() && it->value("template", std::string()) == wanted) return it;
    }
    entries.push_back(Json{{"template", wanted}, {"next", 0}});
    // Taken after push_back, since growing the array may move its elements.
    return entries.end() - 1;
}

// A place that is not a whole number from 0 would restart or repeat the
// numbering: the store is not used.
long long next_of(const Json& entry, const QString& key) {
    const Json next = entry.value("next", Json(0));
    constexpr auto MOST = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    // Unsigned values are compared first, because reading one above MOST as long long would not
    // keep its value. 5 passes; -1, 2.5 and 9223372036854775808 are refused.
    const bool fits = next.is_number_unsigned() ? next.get<unsigned long long>() <= MOST
                                                : next.is_number_integer() && next.get<long long>() >= 0;
    if (!fits) unreadable(QStringLiteral("「%1」の続きの番号が正しくありません").arg(key));
    return next.get<long long>();
}

}  // namespace

QString sequences_path() {
    return QDir(home_folder()).filePath(QStringLiteral(".kakiro_sequences.json"));
}

long long check_sequence_store(const QString& key) {
    const StoreLock lock;
    const Json entries = read_entries();
    // A new key is added to this copy alone, so checking leaves no entry behind.
    Json with_key = entries;
    const long long place = next_of(*entry_of(with_key, key), key);
    // Written back as it was read: a store that cannot be written must be
    // found before any file is.
    write_entries(entries);
    return place;
}

long long peek_sequence(const QString& key) {
    const StoreLock lock;
    // A missing key is added only to this local array, which is never written, and reads as 0.
    Json entries = read_entries();
    return next_of(*entry_of(entries, key), key);
}

long long reserve_sequence(const QString& key, long long count) {
    const StoreLock lock;
    Json entries = read_entries();
    const auto entry = entry_of(entries, key);
    const long long place = next_of(*entry, key);
    long long next = 0;
    // Checked before anything is written. With place 7 and count 3, next becomes 10 and the caller
    // owns 7, 8 and 9.
    if (__builtin_add_overflow(place, count, &next))
        throw SequenceStoreError(QStringLiteral("連番が扱える範囲（19 桁）を超えます: %1").arg(sequences_path()).toStdString());
    (*entry)["next"] = next;
    write_entries(entries);
    return place;
}

void release_sequence(const QString& key, long long place, long long count) {
    const StoreLock lock;
    Json entries = read_entries();
    const auto entry = entry_of(entries, key);
    // After taking 3 places from 7, the store must still say 10 to go back to 7. If it says 11,
    // places 7 to 9 stay used.
    if (next_of(*entry, key) != place + count) return;  // another run has taken a later place
    (*entry)["next"] = place;
    write_entries(entries);
}

}  // namespace kakiro
