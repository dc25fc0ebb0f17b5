/*
 * Builds one JSON record member by member and hands it over as a Field. Because Json keeps
 * insertion order, the order of the setter calls is the order of the members in the record, and
 * setting a member again changes its value but not its place. Setters return the draft for
 * chaining; size_of returns a bool instead, so a caller can tell that no size was copied and give
 * one with size. done comes last, as it moves the record out.
 */
#include "engine/records/field_draft.h"

#include <algorithm>

#include "engine/records/vocabulary.h"

namespace kakiro {
namespace {

constexpr const char* ALIGN_WORDS[] = {"left", "center", "right"};
constexpr const char* VALIGN_WORDS[] = {"top", "middle", "bottom"};

// An index outside 0 to 2 takes the nearest end rather than reading past the array: -1 gives the
// first word, 7 the last.
const char* word_of(const char* const (&words)[3], int side) {
    return words[std::clamp(side, 0, 2)];
}

Json box_of(const QRectF& box) {
    return Json::array({box.left(), box.top(), box.width(), box.height()});
}

Json strings_of(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& text : texts) list.push_back(to_utf8(text));
    return list;
}

}  // namespace

FieldDraft::FieldDraft(FieldKind kind, std::optional<int> fontsize) : record_{{"type", kind_code(kind)}} {
    if (!fontsize) return;
    record_["fontsize"] = *fontsize;
    record_["font"] = FONT_NAME;
}

FieldDraft& FieldDraft::value(const QString& text) {
    record_["value"] = to_utf8(text);
    return *this;
}

FieldDraft& FieldDraft::label(const QString& text) {
    record_["label"] = to_utf8(text);
    return *this;
}

FieldDraft& FieldDraft::date(const QStringList& parts, const QString& sep, bool pad) {
    record_["parts"] = strings_of(parts);
    record_["sep"] = to_utf8(sep);
    record_["pad"] = pad;
    return *this;
}

FieldDraft& FieldDraft::src_rect_of(const Field& from) {
    // Copies the stored JSON, not the parsed rectangle, so the numbers stay as the source record
    // has them.
    if (from.src_rect()) record_["src_rect"] = from.record().at("src_rect");
    return *this;
}

FieldDraft& FieldDraft::date_seal(const QString& top, const QString& bottom, const QString& date_format, double diameter_mm,
                                  const QString& colour) {
    record_["top"] = to_utf8(top);
    record_["bottom"] = to_utf8(bottom);
    record_["date_format"] = to_utf8(date_format);
    record_["diameter"] = diameter_mm;
    record_["color"] = to_utf8(colour);
    return *this;
}

FieldDraft& FieldDraft::sequence(const SequenceFormat& format) {
    record_["prefix"] = to_utf8(format.prefix);
    record_["suffix"] = to_utf8(format.suffix);
    record_["start"] = format.start;
    record_["step"] = format.step;
    record_["width"] = format.width;
    record_["continue"] = format.continues;
    return *this;
}

FieldDraft& FieldDraft::stamp(const QString& id, const QString& name) {
    record_["stamp_id"] = to_utf8(id);
    record_["name"] = to_utf8(name);
    return *this;
}

bool FieldDraft::size_of(const Field& from) {
    const Json& stored = from.record();
    // The type tests run before get, which would throw on a string or an array.
    const auto nonzero = [&stored](const char* key) {
        return stored.is_object() && stored.contains(key) && stored.at(key).is_number() && stored.at(key).get<double>() != 0;
    };
    // Both sides must count before either is written: with w 80 and h 0 the draft stays untouched
    // and the result is false. The stored numbers are copied without the rounding that size
    // applies.
    if (!nonzero("w") || !nonzero("h")) return false;
    record_["w"] = stored.at("w");
    record_["h"] = stored.at("h");
    return true;
}

FieldDraft& FieldDraft::size(double w, double h) {
    record_["w"] = round_tenth(w);
    record_["h"] = round_tenth(h);
    return *this;
}

FieldDraft& FieldDraft::box(QSizeF size) {
    record_["box"] = Json::array({0, 0, size.width(), size.height()});
    return *this;
}

FieldDraft& FieldDraft::layout(const TextLayout& layout) {
    record_["min_size"] = layout.min_size;
    record_["align"] = word_of(ALIGN_WORDS, layout.align);
    record_["valign"] = word_of(VALIGN_WORDS, layout.valign);
    record_["line_spacing"] = layout.line_spacing;
    // Without cells neither member is written; with cells but no count given, the count becomes 1.
    if (layout.in_cells) {
        record_["cells"] = int(layout.cells.value_or(1));
        record_["digits_only"] = layout.digits_only;
    }
    return *this;
}

FieldDraft& FieldDraft::sample(const QString& text) {
    if (!text.isEmpty()) record_["sample"] = to_utf8(text);
    return *this;
}

FieldDraft& FieldDraft::options(const std::vector<MarkOption>& options) {
    Json list = Json::array();
    for (const MarkOption& option : options) {
        Json entry{{"text", to_utf8(option.text)}};
        // A QRectF is null only when width and height are both zero. Such an option is stored with
        // its text alone, which marks it as not placed yet.
        if (!option.box.isNull()) entry["box"] = box_of(option.box);
        list.push_back(std::move(entry));
    }
    record_["options"] = std::move(list);
    return *this;
}

FieldDraft& FieldDraft::mark_colour(const QString& colour) {
    record_["color"] = to_utf8(colour);
    return *this;
}

FieldDraft& FieldDraft::check(const QString& mark, const QStringList& on_words) {
    record_["mark"] = to_utf8(mark);
    // An empty list leaves the member out instead of storing an empty array.
    if (!on_words.isEmpty()) record_["on_words"] = strings_of(on_words);
    return *this;
}

Field FieldDraft::done() {
    return Field(std::move(record_));
}

}  // namespace kakiro
