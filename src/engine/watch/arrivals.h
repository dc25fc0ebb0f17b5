#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>

namespace kakiro::watch {

// The PDFs that land in a folder, each handed out once it is complete: its
// size and modification time unchanged for a while (a scanner or a copy
// still writing a file changes them), in the order they were first seen.
class Arrivals {
public:
    // `settle_ms`: how long a file must stay unchanged.
    Arrivals(QString folder, qint64 settle_ms);

    // Looks at the folder at `now_ms` (a steady clock); the complete files
    // not handed out before, oldest arrival first (those first seen
    // together by their modification times, then names).
    QStringList poll(qint64 now_ms);

private:
    struct Seen {
        qint64 size = -1;
        QDateTime modified;
        qint64 arrival = 0;    // the look it was first seen in
        QDateTime first_modified;
        qint64 unchanged_since = 0;
        bool handed = false;
    };
    QString folder_;
    qint64 settle_ms_;
    qint64 looks_ = 0;
    std::map<QString, Seen> seen_;
};

}  // namespace kakiro::watch
