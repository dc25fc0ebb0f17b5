#include "editor/field_inputs.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/filling/today_text.h"
#include "engine/records/field.h"
#include "engine/records/json_members.h"
#include "engine/records/vocabulary.h"

namespace kakiro {
namespace {

constexpr double MAX_SIZE_TEXT = 1e9;
constexpr double POINTS_PER_MM = 72 / 25.4;
constexpr double CHECK_BOX_SIDE = 12;  // points: a printed □
constexpr std::array<const char*, 3> ALIGN_WORDS{"left", "center", "right"};
constexpr std::array<const char*, 3> VALIGN_WORDS{"top", "middle", "bottom"};

bool is_mark(FieldKind type) {
    return type == FieldKind::ChoiceMark || type == FieldKind::CheckMark;
}

QStringList option_texts(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[、,，\n]"));
    QStringList texts;
    for (const QString& part : text.split(separators, Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty()) texts << part.trimmed();
    return texts;
}

void complete_box(Json& result, const FieldInputs& in) {
    result["box"] = Json::array({0, 0, round_tenth(in.box_w_mm * POINTS_PER_MM), round_tenth(in.box_h_mm * POINTS_PER_MM)});
    result["min_size"] = in.min_size;
    result["align"] = ALIGN_WORDS.at(size_t(std::clamp(in.align, 0, 2)));
    result["valign"] = VALIGN_WORDS.at(size_t(std::clamp(in.valign, 0, 2)));
    result["line_spacing"] = in.line_spacing;
    if (in.cells > 0) {
        result["cells"] = in.cells;
        result["digits_only"] = in.digits_only;
    }
    if (!in.sample.isEmpty()) result["sample"] = to_utf8(in.sample);
}

// A mark's value: fixed when one is given, else asked at run time by its name.
QString complete_mark_source(Json& result, const FieldInputs& in) {
    if (!in.mark_value.trimmed().isEmpty()) {
        result["value"] = to_utf8(in.mark_value.trimmed());
        return {};
    }
    if (in.mark_label.trimmed().isEmpty()) return QStringLiteral("入力項目名か固定の値を入れてください。");
    result["label"] = to_utf8(in.mark_label.trimmed());
    return {};
}

// The options typed in; an option of the opened record keeps its area when
// its text is kept.
QString complete_choice(Json& result, const FieldInputs& in, const Field* opened) {
    const QStringList texts = option_texts(in.choice_options);
    if (texts.isEmpty()) return QStringLiteral("選択肢を1つ以上入れてください（「、」で区切ります）。");
    const std::vector<MarkOption> placed = opened ? opened->marks().options : std::vector<MarkOption>{};
    Json options = Json::array();
    for (const QString& text : texts) {
        Json option{{"text", to_utf8(text)}};
        const auto kept = std::find_if(placed.begin(), placed.end(), [&](const MarkOption& o) { return o.text == text; });
        if (kept != placed.end() && !kept->box.isNull())
            option["box"] = Json::array({kept->box.left(), kept->box.top(), kept->box.width(), kept->box.height()});
        options.push_back(option);
    }
    result["options"] = options;
    result["color"] = to_utf8(in.choice_color);
    return {};
}

void complete_check(Json& result, const FieldInputs& in, const Field* opened) {
    const std::optional<QRectF> box = opened ? opened->box() : std::nullopt;
    const QSizeF size = box ? box->size() : QSizeF(CHECK_BOX_SIDE, CHECK_BOX_SIDE);
    result["box"] = Json::array({0, 0, size.width(), size.height()});
    result["mark"] = to_utf8(in.check_mark);
    Json words = Json::array();
    for (const QString& word : option_texts(in.on_words)) words.push_back(to_utf8(word));
    if (!words.empty()) result["on_words"] = words;
}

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

// The seal chosen, at the size the opened field had, else at the default
// width in the picture's proportions.
void complete_image(Json& result, const Json& entry, const Field* opened) {
    result["stamp_id"] = to_utf8(string_member(entry, "id"));
    result["name"] = to_utf8(string_member(entry, "name"));
    if (opened && nonzero(opened->record(), "w") && nonzero(opened->record(), "h")) {
        result["w"] = opened->record().at("w");
        result["h"] = opened->record().at("h");
        return;
    }
    result["w"] = round_tenth(DEFAULT_STAMP_W);
    result["h"] = round_tenth(DEFAULT_STAMP_W * pixels(entry, "h") / pixels(entry, "w"));
}

}  // namespace

bool writes_text(FieldKind type) {
    return !is_mark(type) && type != FieldKind::Image && type != FieldKind::DateSeal;
}

FieldInputs inputs_from(const Field* field) {
    FieldInputs in;
    if (!field) return in;
    const Field& f = *field;
    in.type = f.kind() == FieldKind::Unknown ? FieldKind::Fixed : f.kind();
    in.value = f.value();
    in.label = f.written_label().value_or(in.label);
    // A size no spin box holds (a hand-edited 1e300) opens as the default.
    const double size = f.fontsize();
    if (std::abs(size) < MAX_SIZE_TEXT) in.size_text = QString::number(std::trunc(size), 'f', 0);
    const QStringList chosen = f.date().parts.isEmpty() ? Field().date().parts : f.date().parts;
    for (size_t i = 0; i < DATE_PARTS.size(); ++i) in.parts[i] = chosen.contains(QLatin1String(DATE_PARTS[i].code));
    in.sep = f.date().sep;
    in.pad = f.date().pad;
    in.repick = !f.src_rect();
    in.seal_top = f.date_seal().top.value_or(in.seal_top);
    in.seal_bottom = f.date_seal().bottom;
    in.seal_format = f.date_seal().date_format;
    in.seal_diameter = f.date_seal().diameter_mm;
    in.seal_color = f.date_seal().colour;
    in.seq_prefix = f.sequence().prefix;
    in.seq_suffix = f.sequence().suffix;
    in.seq_start = f.sequence().start;
    in.seq_step = f.sequence().step;
    in.seq_width = f.sequence().width;
    in.seq_continue = f.sequence().continues;
    if (const std::optional<QRectF>& box = f.box(); box && writes_text(in.type)) {
        in.boxed = true;
        in.box_w_mm = box->width() / POINTS_PER_MM;
        in.box_h_mm = box->height() / POINTS_PER_MM;
    }
    const TextLayout& layout = f.layout();
    in.min_size = layout.min_size;
    in.align = layout.align;
    in.valign = layout.valign;
    in.line_spacing = layout.line_spacing;
    in.cells = std::max(0, int(layout.cells.value_or(0)));
    in.digits_only = layout.digits_only;
    in.sample = f.sample();
    if (is_mark(in.type)) {
        in.mark_label = f.written_label().value_or(QString());
        in.mark_value = f.value();
        in.check_mark = f.marks().mark;
        in.choice_color = f.marks().colour;
        QStringList texts;
        for (const MarkOption& option : f.marks().options) texts << option.text;
        in.choice_options = texts.join(QStringLiteral("、"));
        in.on_words = f.marks().on_words.join(QStringLiteral("、"));
    }
    return in;
}

Field date_seal_field(const FieldInputs& inputs) {
    return Field(Json{{"type", "date_seal"},
                {"top", to_utf8(inputs.seal_top)},
                {"bottom", to_utf8(inputs.seal_bottom)},
                {"date_format", to_utf8(inputs.seal_format)},
                {"diameter", inputs.seal_diameter},
                {"color", to_utf8(inputs.seal_color)}});
}

Field sequence_field(const FieldInputs& inputs) {
    return Field(Json{{"type", "sequence"},
                {"prefix", to_utf8(inputs.seq_prefix)},
                {"suffix", to_utf8(inputs.seq_suffix)},
                {"start", inputs.seq_start},
                {"step", inputs.seq_step},
                {"width", inputs.seq_width},
                {"continue", inputs.seq_continue}});
}

Field today_field(const FieldInputs& inputs) {
    Json parts = Json::array();
    for (size_t i = 0; i < DATE_PARTS.size(); ++i) {
        if (inputs.parts[i]) parts.push_back(DATE_PARTS[i].code);
    }
    return Field(Json{{"type", "today"}, {"parts", parts}, {"sep", to_utf8(inputs.sep)}, {"pad", inputs.pad}});
}

QString today_preview(const FieldInputs& inputs) {
    const Field field = today_field(inputs);
    if (field.date().parts.isEmpty()) return QStringLiteral("（項目を選択）");
    return build_today_text(field);
}

OkOutcome ok_outcome(const FieldInputs& inputs, const Field* opened, const Json& stamps) {
    const std::optional<int> size = size_of(inputs.size_text);
    if (!size) return {};
    Json result{{"type", kind_code(inputs.type)}, {"fontsize", *size}, {"font", FONT_NAME}};
    bool repick = false;
    switch (inputs.type) {
    case FieldKind::Fixed:
        result["value"] = to_utf8(inputs.value);
        break;
    case FieldKind::Today: {
        const Field date = today_field(inputs);
        if (date.date().parts.isEmpty()) return {std::nullopt, QStringLiteral("日付の項目を1つ以上選んでください。")};
        for (const char* key : {"parts", "sep", "pad"}) result[key] = date.record().at(key);
        break;
    }
    case FieldKind::Pickup:
        if (opened && opened->src_rect()) result["src_rect"] = opened->record().at("src_rect");
        repick = inputs.repick;
        break;
    case FieldKind::Prompt:
        result["label"] = to_utf8(inputs.label);
        break;
    case FieldKind::DateSeal:
    case FieldKind::Sequence: {
        const Field kind = inputs.type == FieldKind::DateSeal ? date_seal_field(inputs) : sequence_field(inputs);
        for (const auto& [key, value] : kind.record().items()) result[key] = value;
        break;
    }
    case FieldKind::Image: {
        const bool chosen = inputs.stamp && *inputs.stamp >= 0 && static_cast<size_t>(*inputs.stamp) < stamps.size();
        if (!chosen) return {std::nullopt, QStringLiteral("印鑑を選択（または登録）してください。")};
        complete_image(result, stamps.at(static_cast<size_t>(*inputs.stamp)), opened);
        break;
    }
    case FieldKind::ChoiceMark:
    case FieldKind::CheckMark: {
        QString warning = complete_mark_source(result, inputs);
        if (warning.isEmpty() && inputs.type == FieldKind::ChoiceMark) warning = complete_choice(result, inputs, opened);
        if (inputs.type == FieldKind::CheckMark) complete_check(result, inputs, opened);
        if (!warning.isEmpty()) return {std::nullopt, warning};
        break;
    }
    case FieldKind::Filename:
    case FieldKind::Unknown:
        break;
    }
    if (inputs.boxed && writes_text(inputs.type)) complete_box(result, inputs);
    return {Field(std::move(result)), {}, repick};
}

}  // namespace kakiro
