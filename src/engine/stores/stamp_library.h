#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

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
QMap<QString, QByteArray> stamps_map();

// Registers an image file; its new id, or absent when the file cannot be
// read or decoded as an image (the library is then untouched). An empty or
// absent name takes the file's name with its extension.
std::optional<QString> add_stamp(const std::optional<QString>& name, const QString& path);

// Removes the entries with that id; the library is rewritten in any case.
void delete_stamp(const QString& sid);

}  // namespace kakiro
