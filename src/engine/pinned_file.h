#pragma once

#include <QString>

namespace kakiro {

// A file held open by descriptor, so that another thread can open the very
// file that was opened first, even after it was renamed or replaced.
class PinnedFile {
public:
    // Holds `path` open; without a descriptor (none left) the path itself
    // is used.
    explicit PinnedFile(const QString& path);
    ~PinnedFile();
    PinnedFile(const PinnedFile&) = delete;
    PinnedFile& operator=(const PinnedFile&) = delete;

    // A path that opens the held file.
    QString reopen_path() const;

private:
    QString path_;
    int fd_ = -1;
};

}  // namespace kakiro
