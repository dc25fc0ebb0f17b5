/*
 * Reads, checks, builds and writes template objects, and answers questions about their fields.
 * Reading a file and taking in fields through readable_fields both run check_kinds, so a field of
 * an unknown kind or a sequence with unusable numbers stops the load with an exception. The
 * queries further down are lenient instead: a missing or mistyped member counts as absent. They
 * share field_records as their way to the list of fields.
 */
#include "engine/records/template_file.h"

#include <algorithm>
#include <cmath>

#include "engine/atomic_file.h"
#include "engine/records/field.h"
#include "engine/records/vocabulary.h"

namespace kakiro {

namespace {

// `index` counts from 0 and the message from 1, so index 2 is reported as field 3.
[[noreturn]] void refuse_field(size_t index, const QString& why) {
    throw JsonFileError(to_utf8(QStringLiteral("記入欄 %1 番目: %2").arg(index + 1).arg(why)));
}

// A number the editor could not have written would be replaced by its
// default when filling, and the numbers written would not be the ones meant.
void check_sequence(const Json& field, size_t index) {
    struct Range {
        const char* key;
        double lowest;
        double highest;
    };
    // Below 2^53, so a double holds each whole number in this range exactly and the floor test can
    // be relied on.
    constexpr double LIMIT = 1e15;
    for (const Range& range : {Range{"start", -LIMIT, LIMIT}, Range{"step", -LIMIT, LIMIT}, Range{"width", 1, 12}}) {
        const auto it = field.find(range.key);
        if (it == field.end()) continue;
        // NAN makes a value that is no number fail the same test as one out of range. For width, 4
        // and 4.0 pass, while 2.5, 13 and "4" are refused.
        const double value = it->is_number() ? it->get<double>() : NAN;
        if (std::isfinite(value) && value == std::floor(value) && value >= range.lowest && value <= range.highest) continue;
        refuse_field(index, QStringLiteral("連番の「%1」は %2 から %3 までの整数にしてください（%4）")
                                .arg(QLatin1String(range.key))
                                .arg(range.lowest, 0, 'f', 0)
                                .arg(range.highest, 0, 'f', 0)
                                .arg(QString::fromStdString(it->dump())));
    }
}

// A field whose kind cannot be told, or of a kind this version does not
// know, would be filled as nothing: the template is refused with the
// field and its kind named.
void check_kinds(const Json& fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
        const Json& field = fields[i];
        const Json* type = field.is_object() && field.contains("type") ? &field.at("type") : nullptr;
        // A record without a type passes, since readers take a missing type as "fixed". An entry
        // that is no object passes here too; readable_fields rejects those before calling.
        if (!type) continue;
        if (!type->is_string())
            refuse_field(i, QStringLiteral("記入欄の種類（type）が文字列ではありません: %1").arg(QString::fromStdString(type->dump())));
        const QString code = QString::fromStdString(type->get<std::string>());
        const FieldKind kind = Field(field).kind();
        if (kind == FieldKind::Unknown)
            throw JsonFileError(to_utf8(QStringLiteral("この版では使えない種類の記入欄があります: %1").arg(code)));
        if (kind == FieldKind::Sequence) check_sequence(field, i);
    }
}

}  // namespace

Json read_template(const QString& path) {
    Json tpl = read_json_file(path);
    if (!tpl.is_object())
        throw JsonFileError(to_utf8(QStringLiteral("テンプレートの形式ではありません: %1").arg(path)));
    // A missing or non-array `fields` yields an empty list here, so it raises no error;
    // readable_fields is stricter about a non-array.
    check_kinds(field_records(tpl));
    return tpl;
}

void write_template(const QString& path, const Json& tpl) {
    const std::string text = indented_json(tpl);
    // The writer reports failure by a non-empty message, not by throwing, so it is turned into the
    // exception here.
    const QString failure = write_file_atomically(path, QByteArray::fromStdString(text));
    if (!failure.isEmpty())
        throw JsonFileError(to_utf8(QStringLiteral("テンプレートを保存できません: %1（%2）").arg(path, failure)));
}

Json build_template(const QString& name, const Json& fields, const Json& signature) {
    // A `signature` that is no object, or lacks a member, still gives a template with all six
    // members: an empty array for the signature, null for the page size and count.
    const auto member = [&](const char* key, const Json& missing) {
        return signature.is_object() && signature.contains(key) ? signature.at(key) : missing;
    };
    return Json{{"name", to_utf8(name)},
                {"version", 1},
                {"fields", fields},
                {"signature", member("signature", Json::array())},
                {"page_size", member("page_size", nullptr)},
                {"page_count", member("page_count", nullptr)}};
}

namespace {

// Only a JSON true counts; 1 or "true" reads as false.
bool flag_of(const Json& tpl, const char* key) {
    if (!tpl.is_object()) return false;
    const auto it = tpl.find(key);
    return it != tpl.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

bool embeds_fonts(const Json& tpl) {
    return flag_of(tpl, "embed_fonts");
}

bool flattens(const Json& tpl) {
    return flag_of(tpl, "flatten");
}

// The result refers into `tpl`, so `tpl` must outlive it. The fallback is static for the same
// reason: a local array would be gone on return.
const Json& field_records(const Json& tpl) {
    static const Json NONE = Json::array();
    if (!tpl.is_object()) return NONE;
    const auto it = tpl.find("fields");
    return it != tpl.end() && it->is_array() ? *it : NONE;
}

std::vector<Field> template_fields(const Json& tpl) {
    return fields_of(field_records(tpl));
}

QStringList gather_prompts(const Json& tpl) {
    QStringList labels;
    for (const Field& field : template_fields(tpl)) {
        if (!field.asks_at_run_time()) continue;
        const QString label = field.label();
        // Fields sharing a label share one prompt: labels A, B, A give A, B.
        if (!labels.contains(label)) labels << label;
    }
    return labels;
}

QString input_use(const Json& tpl, const QString& label) {
    // The first mark with this label decides; a text field with the same label is passed over.
    for (const Field& field : template_fields(tpl)) {
        if (field.is_mark() && field.asks_at_run_time() && field.label() == label)
            return QStringLiteral("（%1）").arg(kind_label(field.kind()));
    }
    return {};
}

Json readable_fields(const Json& tpl) {
    const auto it = tpl.find("fields");
    if (it == tpl.end()) return Json::array();
    // An empty array passes and is returned as it is, while `fields` set to null is refused,
    // unlike a missing one. Each entry is known to be an object before check_kinds looks into it.
    const bool records = it->is_array() && std::all_of(it->begin(), it->end(), [](const Json& f) { return f.is_object(); });
    if (!records) throw JsonFileError("「fields」が記入欄の並びではありません");
    check_kinds(*it);
    return *it;
}

}  // namespace kakiro
