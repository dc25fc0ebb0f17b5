#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "engine/records/field.h"

namespace kakiro {

// Fields on the system clipboard, as the text of a template holding them,
// so that another running editor (or a text editor) can take them.
QString fields_as_clipboard_text(const std::vector<Field>& fields);

// The fields of a clipboard text, checked as a loaded template is; absent
// when the text is not such a template or holds no field.
std::optional<std::vector<Field>> fields_from_clipboard_text(const QString& text);

}  // namespace kakiro
