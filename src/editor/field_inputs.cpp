/*
 * Carries a field's settings from its record into plain input values and back into a new record.
 * inputs_from reads the opened field; ok_outcome later starts a FieldDraft of the chosen kind and
 * size, lets the branch for that kind fill it and adds a text box last. Box sizes in millimetres
 * and joined option texts exist only among the inputs, so the two directions must convert in
 * matching ways. What the inputs don't hold, such as the areas of options, is taken from the
 * opened field.
 */
#include "editor/field_inputs.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/filling/today_text.h"
#include "engine/records/field.h"
#include "engine/records/field_draft.h"
#include "engine/records/json_members.h"
#include "engine/records/vocabulary.h"

namespace kakiro {
namespace {

constexpr double MAX_SIZE_TEXT = 1e9;
constexpr double POINTS_PER_MM = 72 / 25.4;
constexpr double CHECK_BOX_SIDE = 12;  // points: a printed □

bool is_mark(FieldKind type) {
    return type == FieldKind::ChoiceMark || type == FieldKind::CheckMark;
}

// Splits at either comma, the Japanese one or a line break, then trims: "A, B,,C" gives A, B and
// C. Blank pieces vanish, so text made only of separators gives an empty list, while repeated
// texts stay.
QStringList option_texts(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[、,，\n]"));
    QStringList texts;
    for (const QString& part : text.split(separators, Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty()) texts << part.trimmed();
    return texts;
}

void complete_box(FieldDraft& draft, const FieldInputs& in) {
    TextLayout layout;
    layout.min_size = in.min_size;
    layout.align = in.align;
    layout.valign = in.valign;
    layout.line_spacing = in.line_spacing;
    layout.in_cells = in.cells > 0;
    layout.cells = in.cells;
    layout.digits_only = in.digits_only;
    // The record holds points: a width of 60 mm is about 170.08 points before rounding.
    // inputs_from divides by the same factor when the field is opened again.
    draft.box({round_tenth(in.box_w_mm * POINTS_PER_MM), round_tenth(in.box_h_mm * POINTS_PER_MM)}).layout(layout).sample(in.sample);
}

// A mark's value: fixed when one is given, else asked at run time by its name.
QString complete_mark_source(FieldDraft& draft, const FieldInputs& in) {
    // A fixed value wins over a name: with both typed in, the name is not written to the draft.
    // Blanks alone count as nothing for either.
    if (!in.mark_value.trimmed().isEmpty()) {
        draft.value(in.mark_value.trimmed());
        return {};
    }
    if (in.mark_label.trimmed().isEmpty()) return QStringLiteral("入力項目名か固定の値を入れてください。");
    draft.label(in.mark_label.trimmed());
    return {};
}

// The options typed in; an option of the opened field keeps its area when
// its text is kept.
QString complete_choice(FieldDraft& draft, const FieldInputs& in, const Field* opened) {
    const QStringList texts = option_texts(in.choice_options);
    if (texts.isEmpty()) return QStringLiteral("選択肢を1つ以上入れてください（「、」で区切ります）。");
    const std::vector<MarkOption> placed = opened ? opened->marks().options : std::vector<MarkOption>{};
    std::vector<MarkOption> options;
    for (const QString& text : texts) {
        // Matching is by exact text, so reordering options keeps their areas while rewording one
        // loses its area. A new option gets a null rectangle, which the overlay skips when
        // drawing. Of two placed options with equal text, the first one's area is used.
        const auto kept = std::find_if(placed.begin(), placed.end(), [&](const MarkOption& o) { return o.text == text; });
        options.push_back({text, kept != placed.end() ? kept->box : QRectF()});
    }
    draft.options(options).mark_colour(in.choice_color);
    return {};
}

void complete_check(FieldDraft& draft, const FieldInputs& in, const Field* opened) {
    const std::optional<QRectF> box = opened ? opened->box() : std::nullopt;
    draft.box(box ? box->size() : QSizeF(CHECK_BOX_SIDE, CHECK_BOX_SIDE)).check(in.check_mark, option_texts(in.on_words));
}

std::optional<int> size_of(const QString& text) {
    bool ok = false;
    const double size = text.trimmed().toDouble(&ok);
    // Written as a negated "less than" so that NaN is refused along with huge numbers. The limit
    // also lies below the largest int, which keeps the cast below in range: "10.9" gives 10,
    // "1e300" gives nothing.
    if (!ok || !(std::abs(size) < MAX_SIZE_TEXT)) return std::nullopt;
    return static_cast<int>(std::trunc(size));
}

// The seal's pixel size; a missing or zero one counts as 1.
double pixels(const Json& entry, const char* key) {
    const double value = number_member(entry, key, 1);
    // Negative sizes become 1 as well, so the division in complete_image never meets a zero width.
    return value > 0 ? value : 1;
}

// The seal chosen, at the size the opened field had, else at the default
// width in the picture's proportions.
void complete_image(FieldDraft& draft, const Json& entry, const Field* opened) {
    draft.stamp(string_member(entry, "id"), string_member(entry, "name"));
    if (opened && draft.size_of(*opened)) return;
    // A picture 200 pixels wide and 100 high gets half the default width as its height.
    draft.size(DEFAULT_STAMP_W, DEFAULT_STAMP_W * pixels(entry, "h") / pixels(entry, "w"));
}

}  // namespace

bool writes_text(FieldKind type) {
    return !is_mark(type) && type != FieldKind::Image && type != FieldKind::DateSeal;
}

FieldInputs inputs_from(const Field* field) {
    FieldInputs in;
    if (!field) return in;
    const Field& f = *field;
    // An unknown kind opens as fixed text, so confirming the dialog writes a fixed field.
    in.type = f.kind() == FieldKind::Unknown ? FieldKind::Fixed : f.kind();
    in.value = f.value();
    in.label = f.written_label().value_or(in.label);
    // A size no spin box holds (a hand-edited 1e300) opens as the default.
    const double size = f.fontsize();
    if (std::abs(size) < MAX_SIZE_TEXT) in.size_text = QString::number(std::trunc(size), 'f', 0);
    // A record without date parts takes those of a default Field, so the date panel doesn't open
    // with nothing ticked.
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
    // Check marks carry a box too, but theirs is the size of the mark; only kinds that write text
    // may turn it into the text box inputs.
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
        // Replaces the default name set above with an empty one when none is written. A mark with
        // a fixed value has no name in its record and should not open with an invented one.
        in.mark_label = f.written_label().value_or(QString());
        in.mark_value = f.value();
        in.check_mark = f.marks().mark;
        in.choice_color = f.marks().colour;
        QStringList texts;
        for (const MarkOption& option : f.marks().options) texts << option.text;
        // Joined with a separator that option_texts splits on, so that confirming unchanged
        // options finds the same texts and keeps their areas.
        in.choice_options = texts.join(QStringLiteral("、"));
        in.on_words = f.marks().on_words.join(QStringLiteral("、"));
    }
    return in;
}

Field date_seal_field(const FieldInputs& inputs) {
    return FieldDraft(FieldKind::DateSeal)
        .date_seal(inputs.seal_top, inputs.seal_bottom, inputs.seal_format, inputs.seal_diameter, inputs.seal_color)
        .done();
}

namespace {

SequenceFormat sequence_of(const FieldInputs& inputs) {
    return {inputs.seq_prefix, inputs.seq_suffix, inputs.seq_start, inputs.seq_step, inputs.seq_width, inputs.seq_continue};
}

QStringList date_parts_of(const FieldInputs& inputs) {
    QStringList parts;
    for (size_t i = 0; i < DATE_PARTS.size(); ++i)
        if (inputs.parts[i]) parts << QString::fromLatin1(DATE_PARTS[i].code);
    return parts;
}

}  // namespace

Field today_field(const FieldInputs& inputs) {
    return FieldDraft(FieldKind::Today).date(date_parts_of(inputs), inputs.sep, inputs.pad).done();
}

QString today_preview(const FieldInputs& inputs) {
    const Field field = today_field(inputs);
    if (field.date().parts.isEmpty()) return QStringLiteral("（項目を選択）");
    return build_today_text(field);
}

OkOutcome ok_outcome(const FieldInputs& inputs, const Field* opened, const Json& stamps) {
    const std::optional<int> size = size_of(inputs.size_text);
    if (!size) return {};
    FieldDraft draft(inputs.type, *size);
    bool repick = false;
    switch (inputs.type) {
    case FieldKind::Fixed:
        draft.value(inputs.value);
        break;
    case FieldKind::Today:
        if (date_parts_of(inputs).isEmpty()) return {std::nullopt, QStringLiteral("日付の項目を1つ以上選んでください。")};
        draft.date(date_parts_of(inputs), inputs.sep, inputs.pad);
        break;
    case FieldKind::Pickup:
        // The old source area goes into the draft even when a new one is asked for; repick only
        // travels in the outcome for the caller to act on.
        if (opened) draft.src_rect_of(*opened);
        repick = inputs.repick;
        break;
    case FieldKind::Prompt:
        draft.label(inputs.label);
        break;
    case FieldKind::DateSeal:
        draft.date_seal(inputs.seal_top, inputs.seal_bottom, inputs.seal_format, inputs.seal_diameter, inputs.seal_color);
        break;
    case FieldKind::Sequence:
        draft.sequence(sequence_of(inputs));
        break;
    case FieldKind::Image: {
        // The sign is tested before the cast, because -1 as size_t would be a huge position. With
        // 3 stamps, 0 to 2 pass; an unset choice or an empty library leads to the warning.
        const bool chosen = inputs.stamp && *inputs.stamp >= 0 && static_cast<size_t>(*inputs.stamp) < stamps.size();
        if (!chosen) return {std::nullopt, QStringLiteral("印鑑を選択（または登録）してください。")};
        complete_image(draft, stamps.at(static_cast<size_t>(*inputs.stamp)), opened);
        break;
    }
    case FieldKind::ChoiceMark:
    case FieldKind::CheckMark: {
        QString warning = complete_mark_source(draft, inputs);
        // Options are looked at only once the mark has a name or value, so the user sees one
        // warning at a time. A draft already partly filled is simply dropped when a warning is
        // returned.
        if (warning.isEmpty() && inputs.type == FieldKind::ChoiceMark) warning = complete_choice(draft, inputs, opened);
        if (inputs.type == FieldKind::CheckMark) complete_check(draft, inputs, opened);
        if (!warning.isEmpty()) return {std::nullopt, warning};
        break;
    }
    case FieldKind::Filename:
    case FieldKind::Unknown:
        break;
    }
    // The boxed input may still be set after switching to a mark or seal. Without the kind test,
    // the text box would replace the size a check mark was just given.
    if (inputs.boxed && writes_text(inputs.type)) complete_box(draft, inputs);
    return {draft.done(), {}, repick};
}

}  // namespace kakiro
