#include "editor/field_inputs.h"

#include <cmath>
#include <exception>

#include "engine/filling/today_text.h"
#include "engine/records/field_record.h"
#include "engine/records/vocabulary.h"

namespace kakiro {
namespace {

constexpr double MAX_SIZE_TEXT = 1e9;

std::optional<int> size_of(const QString& text) {
    bool ok = false;
    const double size = text.trimmed().toDouble(&ok);
    if (!ok || !(std::abs(size) < MAX_SIZE_TEXT)) return std::nullopt;
    return static_cast<int>(std::trunc(size));
}

bool nonzero(const Json& record, const char* key) {
    return record.is_object() && record.contains(key) && record.at(key).is_number() && record.at(key).get<double>() != 0;
}

// The seal's pixel size; a missing or zero one counts as 1.
double pixels(const Json& entry, const char* key) {
    const double value = number_member(entry, key, 1);
    return value > 0 ? value : 1;
}

void complete_image(Json& result, const Json& entry, const Json* opened) {
    result["stamp_id"] = to_utf8(string_member(entry, "id"));
    result["name"] = to_utf8(string_member(entry, "name"));
    if (opened && nonzero(*opened, "w") && nonzero(*opened, "h")) {
        result["w"] = opened->at("w");
        result["h"] = opened->at("h");
        return;
    }
    set_field_size(result, DEFAULT_STAMP_W, DEFAULT_STAMP_W * pixels(entry, "h") / pixels(entry, "w"));
}

}  // namespace

FieldInputs inputs_from(const Json* field) {
    FieldInputs in;
    if (!field) return in;
    const Json& f = *field;
    in.type = field_type(f);
    in.value = field_value(f);
    in.label = string_member(f, "label", QStringLiteral("担当者"));
    // A size no spin box holds (a hand-edited 1e300) opens as the default.
    const double size = field_fontsize(f);
    if (std::abs(size) < MAX_SIZE_TEXT) in.size_text = QString::number(std::trunc(size), 'f', 0);
    const QStringList parts = field_parts(f);
    const QStringList chosen = parts.isEmpty() ? field_parts(Json::object()) : parts;
    for (size_t i = 0; i < DATE_PARTS.size(); ++i) in.parts[i] = chosen.contains(QLatin1String(DATE_PARTS[i].code));
    in.sep = field_sep(f);
    in.pad = field_pad(f);
    in.repick = !field_src_rect(f);
    in.seal_top = string_member(f, "top", in.seal_top);
    in.seal_bottom = field_seal_bottom(f);
    in.seal_format = field_seal_date_format(f);
    in.seal_diameter = field_seal_diameter_mm(f);
    in.seal_color = field_seal_color(f);
    in.seq_prefix = field_seq_prefix(f);
    in.seq_suffix = field_seq_suffix(f);
    in.seq_start = field_seq_start(f);
    in.seq_step = field_seq_step(f);
    in.seq_width = field_seq_width(f);
    in.seq_continue = field_seq_continues(f);
    return in;
}

Json date_seal_field(const FieldInputs& inputs) {
    return Json{{"type", "date_seal"},
                {"top", to_utf8(inputs.seal_top)},
                {"bottom", to_utf8(inputs.seal_bottom)},
                {"date_format", to_utf8(inputs.seal_format)},
                {"diameter", inputs.seal_diameter},
                {"color", to_utf8(inputs.seal_color)}};
}

Json sequence_field(const FieldInputs& inputs) {
    return Json{{"type", "sequence"},
                {"prefix", to_utf8(inputs.seq_prefix)},
                {"suffix", to_utf8(inputs.seq_suffix)},
                {"start", inputs.seq_start},
                {"step", inputs.seq_step},
                {"width", inputs.seq_width},
                {"continue", inputs.seq_continue}};
}

Json today_field(const FieldInputs& inputs) {
    Json parts = Json::array();
    for (size_t i = 0; i < DATE_PARTS.size(); ++i) {
        if (inputs.parts[i]) parts.push_back(DATE_PARTS[i].code);
    }
    return Json{{"type", "today"}, {"parts", parts}, {"sep", to_utf8(inputs.sep)}, {"pad", inputs.pad}};
}

QString today_preview(const FieldInputs& inputs) {
    const Json field = today_field(inputs);
    if (field.at("parts").empty()) return QStringLiteral("（項目を選択）");
    return build_today_text(field);
}

OkOutcome ok_outcome(const FieldInputs& inputs, const Json* opened, const Json& stamps) {
    const std::optional<int> size = size_of(inputs.size_text);
    if (!size) return {};
    Json result{{"type", to_utf8(inputs.type)}, {"fontsize", *size}, {"font", FONT_NAME}};
    bool repick = false;
    if (inputs.type == QLatin1String("fixed")) {
        result["value"] = to_utf8(inputs.value);
    } else if (inputs.type == QLatin1String("today")) {
        const Json date = today_field(inputs);
        if (date.at("parts").empty()) return {std::nullopt, QStringLiteral("日付の項目を1つ以上選んでください。")};
        for (const char* key : {"parts", "sep", "pad"}) result[key] = date.at(key);
    } else if (inputs.type == QLatin1String("pickup")) {
        if (opened && field_src_rect(*opened)) result["src_rect"] = opened->at("src_rect");
        repick = inputs.repick;
    } else if (inputs.type == QLatin1String("prompt")) {
        result["label"] = to_utf8(inputs.label);
    } else if (inputs.type == QLatin1String("date_seal") || inputs.type == QLatin1String("sequence")) {
        const Json kind = inputs.type == QLatin1String("date_seal") ? date_seal_field(inputs) : sequence_field(inputs);
        for (const auto& [key, value] : kind.items()) result[key] = value;
    } else if (inputs.type == QLatin1String("image")) {
        const bool chosen = inputs.stamp && *inputs.stamp >= 0 && static_cast<size_t>(*inputs.stamp) < stamps.size();
        if (!chosen) return {std::nullopt, QStringLiteral("印鑑を選択（または登録）してください。")};
        complete_image(result, stamps.at(static_cast<size_t>(*inputs.stamp)), opened);
    }
    return {result, {}, repick};
}

}  // namespace kakiro
