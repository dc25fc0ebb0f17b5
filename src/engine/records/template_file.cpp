#include "engine/records/template_file.h"

#include "engine/atomic_file.h"

namespace kakiro {

Json read_template(const QString& path) {
    Json tpl = read_json_file(path);
    if (!tpl.is_object())
        throw JsonFileError(to_utf8(QStringLiteral("テンプレートの形式ではありません: %1").arg(path)));
    return tpl;
}

void write_template(const QString& path, const Json& tpl) {
    const std::string text = indented_json(tpl);
    const QString failure = write_file_atomically(path, QByteArray::fromStdString(text));
    if (!failure.isEmpty())
        throw JsonFileError(to_utf8(QStringLiteral("テンプレートを保存できません: %1（%2）").arg(path, failure)));
}

Json template_fields(const Json& tpl) {
    if (!tpl.is_object()) return Json::array();
    const auto it = tpl.find("fields");
    return it != tpl.end() && it->is_array() ? *it : Json::array();
}

}  // namespace kakiro
