#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <mutex>
#include <optional>

#include "engine/records/json.h"

namespace kakiro {

// The stamp library: registered seal images in .kakiro_stamps.json of the
// user's home folder. Nothing here ever fails toward its caller.

QString stamps_path();

// The entries as stored; empty when the store does not read.
Json load_stamps();
void save_stamps(const Json& stamps);

// Seal id to the image file's bytes, for the entries whose data decodes.
// Where the store exists but does not read, `problem` receives why.
QMap<QString, QByteArray> stamps_map(QString* problem = nullptr);

// The library's images, read when a seal is first asked for and then kept:
// a batch reads and decodes the store once, and a fill without seals not
// at all. Files filled side by side share one.
class SealImages {
public:
    // The image of the seal with that id; empty when the library lacks it.
    QByteArray image(const QString& id);
    // Why the store could not be read, given once: later calls return
    // nothing, so a run says it once.
    std::optional<QString> unread_store();

private:
    std::mutex mutex_;
    bool loaded_ = false;
    bool told_ = false;
    QMap<QString, QByteArray> encoded_;  // base64, as stored
    QMap<QString, QByteArray> images_;   // decoded on first use
    QString problem_;
};

// Registers an image file; its new id, or absent when the file cannot be
// read or decoded as an image (the library is then untouched). An empty or
// absent name takes the file's name with its extension.
std::optional<QString> add_stamp(const std::optional<QString>& name, const QString& path);

// Removes the entries with that id; the library is rewritten in any case.
void delete_stamp(const QString& sid);

}  // namespace kakiro
