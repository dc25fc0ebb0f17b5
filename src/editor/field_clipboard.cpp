/*
 * Writes fields as a whole template in JSON text and reads them back, with no value as the answer
 * to unusable text.
 */
#include "editor/field_clipboard.h"

#include "engine/records/template_file.h"

namespace kakiro {

QString fields_as_clipboard_text(const Json& fields) {
    return QString::fromStdString(indented_json(build_template(QStringLiteral("コピー"), fields, Json::object())));
}

std::optional<Json> fields_from_clipboard_text(const QString& text) {
    try {
        const Json tpl = parse_json(text.toUtf8());
        if (!tpl.is_object()) return std::nullopt;
        Json fields = readable_fields(tpl);
        // A returned list thus holds at least one field, and paste relies on that when it takes
        // front().
        if (fields.empty()) return std::nullopt;
        return fields;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace kakiro
