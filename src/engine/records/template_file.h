#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "engine/records/field.h"
#include "engine/records/json.h"

namespace kakiro {

// The one reader of template files: UTF-8 JSON holding an object.
// Throws JsonFileError with a message for the user.
Json read_template(const QString& path);

// The one writer: indented layout, UTF-8 as is, no byte-order mark. The
// file is replaced only once the new content is complete. Throws
// JsonFileError when it cannot be written.
void write_template(const QString& path, const Json& tpl);

// A template in the members and order the editor writes: name, version 1,
// fields, then the three members of `signature` (as build_signature gives
// them: "signature", "page_size", "page_count").
Json build_template(const QString& name, const Json& fields, const Json& signature);

// Whether the template's outputs embed their Japanese font ("embed_fonts":
// true); false when the member is missing or not a boolean.
bool embeds_fonts(const Json& tpl);
// Whether its outputs draw a fillable form's fields into the pages ("flatten": true).
bool flattens(const Json& tpl);

// A template's `fields` as they are stored: an empty array when missing.
const Json& field_records(const Json& tpl);
// The same, each read into a Field.
std::vector<Field> template_fields(const Json& tpl);
// The same for a template the editor takes in (a file, the clipboard):
// throws JsonFileError unless `fields` is a sequence of records.
Json readable_fields(const Json& tpl);

// The prompt labels of a template in order of first appearance, each once;
// an empty label is asked as "入力".
QStringList gather_prompts(const Json& tpl);
// What a run-time input's label feeds besides texts, as the merge shows it
// beside its column: "（選択に○）", "（チェック）"; empty for a text.
QString input_use(const Json& tpl, const QString& label);

}  // namespace kakiro
