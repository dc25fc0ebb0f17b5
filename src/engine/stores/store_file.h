#pragma once

#include <QString>

#include <optional>

#include "engine/records/json.h"

namespace kakiro {

// A per-user store: one JSON array in one file. Neither operation ever
// throws.

// The stored array; absent when the file is missing, unreadable, not
// JSON, prefixed by a byte-order mark or not an array. Where a file that
// exists does not read, `problem` receives why.
std::optional<Json> read_store(const QString& path, QString* problem = nullptr);

// Replaces the store with `array` on one line. A file that exists but does
// not read as a store is first renamed aside (name.unreadable-YYYYMMDD-hhmmss)
// so nothing the user had is lost. The write is atomic: on failure the
// earlier file stays as it was. Returns why the store was not written, or
// an empty text.
QString write_store(const QString& path, const Json& array);

}  // namespace kakiro
