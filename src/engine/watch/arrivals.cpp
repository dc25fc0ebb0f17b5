/*
 * Finds finished PDFs by polling a folder and combining two signs: inotify close events and a size
 * and time that stay the same. Each poll drains the events, compares the listing with seen_,
 * forgets files that went away, and hands out the complete ones once. Without inotify it works on
 * the longer wait alone.
 */
#include "engine/watch/arrivals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

namespace kakiro::watch {

Arrivals::Arrivals(QString folder, qint64 settle_ms, qint64 unseen_ms)
    : folder_(std::move(folder)), settle_ms_(settle_ms), unseen_ms_(unseen_ms) {
    events_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // When the watch cannot be set, events_ goes back to -1 and files fall under unseen_ms_.
    if (events_ >= 0 && inotify_add_watch(events_, QFile::encodeName(folder_).constData(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        ::close(events_);
        events_ = -1;
    }
}

Arrivals::~Arrivals() {
    if (events_ >= 0) ::close(events_);
}

std::set<QString> Arrivals::read_close_events() {
    std::set<QString> closed;
    if (events_ < 0) return closed;
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t got = ::read(events_, buffer, sizeof buffer);
        // The descriptor does not block, so an empty queue gives -1 and ends the loop.
        if (got <= 0) return closed;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0) closed.insert(QFile::decodeName(event->name));
            // len counts the name with its padding, so this lands on the next event.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}

QStringList Arrivals::poll(qint64 now_ms) {
    // Read before the listing: names missing from the listing are dropped, so an event read after
    // it could be lost for a file that had just come.
    const std::set<QString> closed = read_close_events();
    const QFileInfoList files =
        QDir(folder_).entryInfoList({QStringLiteral("*.pdf"), QStringLiteral("*.PDF")}, QDir::Files | QDir::NoDotAndDotDot);
    std::set<QString> present;
    for (const QFileInfo& file : files) {
        // Hidden names are the temporary files of copies and uploads.
        if (file.fileName().startsWith(QLatin1Char('.'))) continue;
        present.insert(file.fileName());
        Seen& seen = seen_[file.fileName()];
        // Size -1 marks an entry that seen_ has just created.
        if (seen.size < 0) {
            seen.arrival = looks_;
            seen.first_modified = file.lastModified();
        }
        const bool closed_now = closed.count(file.fileName()) > 0;
        if (seen.size != file.size() || seen.modified != file.lastModified()) {
            seen.size = file.size();
            seen.modified = file.lastModified();
            seen.unchanged_since = now_ms;
            seen.closed = closed_now;  // a change since then would come as a later change
        } else if (closed_now) {
            seen.closed = true;
        }
    }
    // A file gone (moved away, or taken back) is new when it comes again.
    for (auto it = seen_.begin(); it != seen_.end();) it = present.count(it->first) ? std::next(it) : seen_.erase(it);
    ++looks_;
    std::vector<std::tuple<qint64, QDateTime, QString>> ready;
    for (auto& [name, seen] : seen_) {
        const qint64 unchanged = now_ms - seen.unchanged_since;
        // With settle_ms 2000 and unseen_ms 30000, a file unchanged since 10000 is complete at
        // 12000 if its close was seen, else at 40000.
        const bool complete = events_ >= 0 && seen.closed ? unchanged >= settle_ms_ : unchanged >= unseen_ms_;
        // An empty file waits until it has content. A file handed out stays so until it leaves the
        // folder.
        if (seen.handed || seen.size <= 0 || !complete) continue;
        seen.handed = true;
        ready.emplace_back(seen.arrival, seen.first_modified, name);
    }
    std::sort(ready.begin(), ready.end());
    QStringList names;
    for (const auto& [arrival, modified, name] : ready) names << name;
    return names;
}

}  // namespace kakiro::watch
