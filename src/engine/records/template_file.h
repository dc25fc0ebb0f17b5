#pragma once

#include <QString>

#include "engine/records/json.h"

namespace kakiro {

// The one reader of template files: UTF-8 JSON holding an object.
// Throws JsonFileError with a message for the user.
Json read_template(const QString& path);

// The one writer: indented layout, UTF-8 as is, no byte-order mark. The
// file is replaced only once the new content is complete. Throws
// JsonFileError when it cannot be written.
void write_template(const QString& path, const Json& tpl);

// Reader of a template's `fields`: an empty array when missing.
Json template_fields(const Json& tpl);

}  // namespace kakiro
