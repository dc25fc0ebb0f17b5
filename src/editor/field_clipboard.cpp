/*
 * Turns fields into the JSON text of a template and back, so copied fields travel as ordinary
 * clipboard text.
 */
#include "editor/field_clipboard.h"

#include "engine/records/template_file.h"

namespace kakiro {

QString fields_as_clipboard_text(const std::vector<Field>& fields) {
    return QString::fromStdString(indented_json(build_template(QStringLiteral("コピー"), records_of(fields), Json::object())));
}

std::optional<std::vector<Field>> fields_from_clipboard_text(const QString& text) {
    try {
        const Json tpl = parse_json(text.toUtf8());
        if (!tpl.is_object()) return std::nullopt;
        const Json records = readable_fields(tpl);
        // Valid JSON without readable fields ends like a parse exception, in nullopt, not in an
        // empty list.
        if (records.empty()) return std::nullopt;
        return fields_of(records);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace kakiro
