/*
 * Converts between a field's JSON record and the plain values the dialog edits. inputs_from goes
 * one way, filling in defaults for whatever the record lacks; ok_outcome goes back, checking the
 * values by type and returning a record, a warning or neither. The new record is built from
 * nothing, so what must outlive an edit (a pickup's source area, a seal's size, the areas of
 * options, a check's size) is copied from the opened record by name. The small builders for dates,
 * seals and sequences serve that path, and the date one feeds the preview too.
 */
#include "editor/field_inputs.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/filling/today_text.h"
#include "engine/records/field_record.h"
#include "engine/records/vocabulary.h"

namespace kakiro {
namespace {

// An exclusive bound that also keeps the conversion to int in size_of within range.
constexpr double MAX_SIZE_TEXT = 1e9;
// 72 points to the inch of 25.4 mm, so the default box width of 60 mm is about 170.1 points.
constexpr double POINTS_PER_MM = 72 / 25.4;
constexpr double CHECK_BOX_SIDE = 12;  // points: a printed □
// The order is that of the numbers in FieldInputs::align; VALIGN_WORDS likewise for valign.
// Reordering either changes what a stored number means.
constexpr std::array<const char*, 3> ALIGN_WORDS{"left", "center", "right"};
constexpr std::array<const char*, 3> VALIGN_WORDS{"top", "middle", "bottom"};

int word_index(const QString& word, const std::array<const char*, 3>& words) {
    for (size_t i = 0; i < words.size(); ++i)
        if (word == QLatin1String(words[i])) return int(i);
    // An unknown word counts as the first one, so such a record opens as left or top.
    return 0;
}

bool is_mark(const QString& type) {
    return type == QLatin1String("choice_mark") || type == QLatin1String("check_mark");
}

QStringList option_texts(const QString& text) {
    // Either comma, the Japanese one or a line break separates; blanks are dropped and duplicates
    // stay. "男、 女,," gives 男 and 女.
    static const QRegularExpression separators(QStringLiteral("[、,，\n]"));
    QStringList texts;
    for (const QString& part : text.split(separators, Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty()) texts << part.trimmed();
    return texts;
}

void complete_box(Json& result, const FieldInputs& in) {
    // Only the size is meant: the corner stays 0, 0 because the result carries no position.
    result["box"] = Json::array({0, 0, round_tenth(in.box_w_mm * POINTS_PER_MM), round_tenth(in.box_h_mm * POINTS_PER_MM)});
    result["min_size"] = in.min_size;
    result["align"] = ALIGN_WORDS.at(size_t(std::clamp(in.align, 0, 2)));
    result["valign"] = VALIGN_WORDS.at(size_t(std::clamp(in.valign, 0, 2)));
    result["line_spacing"] = in.line_spacing;
    // Without cells `digits_only` is not written either, so it does not survive on its own.
    if (in.cells > 0) {
        result["cells"] = in.cells;
        result["digits_only"] = in.digits_only;
    }
    if (!in.sample.isEmpty()) result["sample"] = to_utf8(in.sample);
}

// A mark's value: fixed when one is given, else asked at run time by its name.
QString complete_mark_source(Json& result, const FieldInputs& in) {
    // The fixed value wins: a name typed as well is left out of the record. The returned text is a
    // warning, empty on success.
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
QString complete_choice(Json& result, const FieldInputs& in, const Json* opened) {
    const QStringList texts = option_texts(in.choice_options);
    if (texts.isEmpty()) return QStringLiteral("選択肢を1つ以上入れてください（「、」で区切ります）。");
    const std::vector<MarkOption> placed = opened ? field_mark_options(*opened) : std::vector<MarkOption>{};
    Json options = Json::array();
    for (const QString& text : texts) {
        Json option{{"text", to_utf8(text)}};
        // Matched by exact text, not by position: after 男、女 becomes 女、男、他, the first two keep
        // their own areas and 他 has none. A text typed twice takes the same area both times.
        const auto kept = std::find_if(placed.begin(), placed.end(), [&](const MarkOption& o) { return o.text == text; });
        if (kept != placed.end() && !kept->box.isNull())
            option["box"] = Json::array({kept->box.left(), kept->box.top(), kept->box.width(), kept->box.height()});
        options.push_back(option);
    }
    result["options"] = options;
    result["color"] = to_utf8(in.choice_color);
    return {};
}

void complete_check(Json& result, const FieldInputs& in, const Json* opened) {
    // Only the size of the opened record's box is taken over; its corner is dropped, as in
    // complete_box.
    const std::optional<QRectF> box = opened ? field_box(*opened) : std::nullopt;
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
    // Fractions are cut, not rounded: "10.9" gives 10.
    return static_cast<int>(std::trunc(size));
}

bool nonzero(const Json& record, const char* key) {
    // The type is tested before the read, since get<double> throws on a string or null; a wrongly
    // typed size thus counts as missing.
    return record.is_object() && record.contains(key) && record.at(key).is_number() && record.at(key).get<double>() != 0;
}

// The seal's pixel size; a missing or zero one counts as 1.
double pixels(const Json& entry, const char* key) {
    const double value = number_member(entry, key, 1);
    // Never zero or negative, so complete_image can divide by it.
    return value > 0 ? value : 1;
}

void complete_image(Json& result, const Json& entry, const Json* opened) {
    result["stamp_id"] = to_utf8(string_member(entry, "id"));
    result["name"] = to_utf8(string_member(entry, "name"));
    // An opened field keeps its size even when another seal is chosen; both sides must be usable,
    // else the size is worked out afresh.
    if (opened && nonzero(*opened, "w") && nonzero(*opened, "h")) {
        result["w"] = opened->at("w");
        result["h"] = opened->at("h");
        return;
    }
    // The width is fixed and the height follows the picture's proportions: a seal of 200 x 100
    // pixels becomes half as high as it is wide.
    set_field_size(result, DEFAULT_STAMP_W, DEFAULT_STAMP_W * pixels(entry, "h") / pixels(entry, "w"));
}

}  // namespace

bool writes_text(const QString& type) {
    // Decided by exclusion, so a type not named here counts as text.
    return !is_mark(type) && type != QLatin1String("image") && type != QLatin1String("date_seal");
}

FieldInputs inputs_from(const Json* field) {
    FieldInputs in;
    if (!field) return in;
    const Json& f = *field;
    in.type = field_type(f);
    in.value = field_value(f);
    in.label = string_member(f, "label", QStringLiteral("担当者"));
    // A size no spin box holds (a hand-edited 1e300) opens as the default.
    const double size = field_fontsize(f);
    // Cut in the same way as size_of does: a record with 10.5 opens as "10", and OK then writes
    // 10.
    if (std::abs(size) < MAX_SIZE_TEXT) in.size_text = QString::number(std::trunc(size), 'f', 0);
    const QStringList parts = field_parts(f);
    // With no part to show, the choice falls back to what field_parts gives for an empty record.
    const QStringList chosen = parts.isEmpty() ? field_parts(Json::object()) : parts;
    // Flags follow DATE_PARTS, so the order in which the record lists its parts is not kept.
    for (size_t i = 0; i < DATE_PARTS.size(); ++i) in.parts[i] = chosen.contains(QLatin1String(DATE_PARTS[i].code));
    in.sep = field_sep(f);
    in.pad = field_pad(f);
    // Preset only when there is no source area yet; otherwise OK leaves the existing one in place
    // unless the user asks.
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
    // A check mark has a box too, but it is no text layout and must not set `boxed`. The
    // millimetres are turned back into points by complete_box, rounded there.
    if (const std::optional<QRectF> box = field_box(f); box && writes_text(in.type)) {
        in.boxed = true;
        in.box_w_mm = box->width() / POINTS_PER_MM;
        in.box_h_mm = box->height() / POINTS_PER_MM;
    }
    in.min_size = number_member(f, "min_size", in.min_size);
    in.align = word_index(string_member(f, "align"), ALIGN_WORDS);
    in.valign = word_index(string_member(f, "valign"), VALIGN_WORDS);
    in.line_spacing = number_member(f, "line_spacing", in.line_spacing);
    // A negative count opens as none.
    in.cells = std::max(0, int(number_member(f, "cells", 0)));
    in.digits_only = f.contains("digits_only") && f.at("digits_only").is_boolean() && f.at("digits_only").get<bool>();
    in.sample = field_sample(f);
    // Here the name is read without the fallback `label` has above, because a mark with a fixed
    // value is saved without one. For other types these inputs keep the struct's defaults.
    if (is_mark(in.type)) {
        in.mark_label = string_member(f, "label");
        in.mark_value = field_value(f);
        in.check_mark = string_member(f, "mark", in.check_mark);
        in.choice_color = string_member(f, "color", in.choice_color);
        QStringList texts;
        for (const MarkOption& option : field_mark_options(f)) texts << option.text;
        // Joined with a separator that option_texts splits at, so the list can be read back on OK.
        in.choice_options = texts.join(QStringLiteral("、"));
        in.on_words = field_on_words(f).join(QStringLiteral("、"));
    }
    // `stamp` is still unset, since the stamp library is not passed in; until the caller sets it,
    // ok_outcome refuses an image field.
    return in;
}

// Complete with its type, so it can stand alone; ok_outcome merges its keys into the result.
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
    // Codes are written in DATE_PARTS order. With nothing ticked the array is empty, which both
    // callers test for.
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
    // Comes before the rules of the types and applies to all of them: a bad size gives no warning
    // even for an image field.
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
        // The old area stays in the record even when `repick` is set; the flag only asks the
        // caller for a new one.
        if (opened && field_src_rect(*opened)) result["src_rect"] = opened->at("src_rect");
        repick = inputs.repick;
    } else if (inputs.type == QLatin1String("prompt")) {
        result["label"] = to_utf8(inputs.label);
    } else if (inputs.type == QLatin1String("date_seal") || inputs.type == QLatin1String("sequence")) {
        // Held in a named variable because items() refers to the object it is called on, and a
        // temporary could be gone before the loop runs.
        const Json kind = inputs.type == QLatin1String("date_seal") ? date_seal_field(inputs) : sequence_field(inputs);
        for (const auto& [key, value] : kind.items()) result[key] = value;
    } else if (inputs.type == QLatin1String("image")) {
        // The position may be unset, negative or past the end of the library; the sign is tested
        // before the cast to an unsigned type.
        const bool chosen = inputs.stamp && *inputs.stamp >= 0 && static_cast<size_t>(*inputs.stamp) < stamps.size();
        if (!chosen) return {std::nullopt, QStringLiteral("印鑑を選択（または登録）してください。")};
        complete_image(result, stamps.at(static_cast<size_t>(*inputs.stamp)), opened);
    } else if (is_mark(inputs.type)) {
        QString warning = complete_mark_source(result, inputs);
        if (warning.isEmpty() && inputs.type == QLatin1String("choice_mark")) warning = complete_choice(result, inputs, opened);
        if (inputs.type == QLatin1String("check_mark")) complete_check(result, inputs, opened);
        // Whatever was already filled in is discarded with the warning.
        if (!warning.isEmpty()) return {std::nullopt, warning};
    }
    // The type is tested again so that a `boxed` left on cannot overwrite a check mark's own box
    // or give a seal one.
    if (inputs.boxed && writes_text(inputs.type)) complete_box(result, inputs);
    return {result, {}, repick};
}

}  // namespace kakiro
