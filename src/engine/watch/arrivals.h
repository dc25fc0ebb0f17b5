#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>
#include <set>

namespace kakiro::watch {

// The PDFs that land in a folder, each handed out once it is complete, in
// the order they were first seen (those first seen together by their
// modification times, then names). Complete means unchanged for a while
// (a scanner or a copy still writing a file changes its size and time)
// and, where the system tells (inotify: a local program, or the file
// server of a scanner's share), closed by its writer since its last
// change; a file whose close cannot be seen (written over NFS, or there
// before the watch began) is complete once unchanged far longer.
class Arrivals {
public:
    // `settle_ms`: how long a closed file must stay unchanged; `unseen_ms`:
    // how long one whose close was not seen.
    Arrivals(QString folder, qint64 settle_ms, qint64 unseen_ms);
    ~Arrivals();
    Arrivals(const Arrivals&) = delete;
    Arrivals& operator=(const Arrivals&) = delete;

    // Looks at the folder at `now_ms` (a steady clock); the complete files
    // not handed out before.
    QStringList poll(qint64 now_ms);

private:
    struct Seen {
        qint64 size = -1;
        QDateTime modified;
        qint64 arrival = 0;  // the look it was first seen in
        QDateTime first_modified;
        qint64 unchanged_since = 0;
        bool closed = false;  // its writer closed it since its last change
        bool handed = false;
    };
    // The names closed after writing, or moved in whole, since the last look.
    std::set<QString> read_close_events();

    QString folder_;
    qint64 settle_ms_;
    qint64 unseen_ms_;
    int events_ = -1;  // inotify, where the system has it
    qint64 looks_ = 0;
    std::map<QString, Seen> seen_;
};

}  // namespace kakiro::watch
