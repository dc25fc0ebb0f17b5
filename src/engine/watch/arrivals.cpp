#include "engine/watch/arrivals.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

namespace kakiro::watch {

Arrivals::Arrivals(QString folder, qint64 settle_ms) : folder_(std::move(folder)), settle_ms_(settle_ms) {}

QStringList Arrivals::poll(qint64 now_ms) {
    const QFileInfoList files =
        QDir(folder_).entryInfoList({QStringLiteral("*.pdf"), QStringLiteral("*.PDF")}, QDir::Files | QDir::NoDotAndDotDot);
    std::set<QString> present;
    for (const QFileInfo& file : files) {
        // Hidden names are the temporary files of copies and uploads.
        if (file.fileName().startsWith(QLatin1Char('.'))) continue;
        present.insert(file.fileName());
        Seen& seen = seen_[file.fileName()];
        if (seen.size < 0) {
            seen.arrival = looks_;
            seen.first_modified = file.lastModified();
        }
        if (seen.size != file.size() || seen.modified != file.lastModified()) {
            seen.size = file.size();
            seen.modified = file.lastModified();
            seen.unchanged_since = now_ms;
        }
    }
    // A file gone (moved away, or taken back) is new when it comes again.
    for (auto it = seen_.begin(); it != seen_.end();) it = present.count(it->first) ? std::next(it) : seen_.erase(it);
    ++looks_;
    std::vector<std::tuple<qint64, QDateTime, QString>> ready;
    for (auto& [name, seen] : seen_) {
        if (seen.handed || seen.size <= 0 || now_ms - seen.unchanged_since < settle_ms_) continue;
        seen.handed = true;
        ready.emplace_back(seen.arrival, seen.first_modified, name);
    }
    std::sort(ready.begin(), ready.end());
    QStringList names;
    for (const auto& [arrival, modified, name] : ready) names << name;
    return names;
}

}  // namespace kakiro::watch
