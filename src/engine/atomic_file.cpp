#include "engine/atomic_file.h"

#include <QSaveFile>

namespace kakiro {

QString write_file_atomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Unbuffered, so a short write (a full disk) shows in write()'s count:
    // through the buffer Qt would commit the truncated file as a success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) return file.errorString();
    return {};
}

}  // namespace kakiro
