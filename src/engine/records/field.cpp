/*
 * Turns a field's JSON record into typed values and writes changes back into the record. The
 * helpers each read one group of members, with defaults for what is missing or malformed; read()
 * calls them and then derives the area the field covers. The writers edit the record through
 * change(), which runs read() again, so the typed values follow the record and members not known
 * here survive. A writer that makes several changes must therefore copy the old values it needs
 * first.
 */
#include "engine/records/field.h"

#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "engine/records/json_members.h"
#include "engine/records/vocabulary.h"

namespace kakiro {
namespace {

// An inch is 72 points and 25.4 mm, so a seal of 15 mm is about 42.5 points wide.
constexpr double POINTS_PER_MM = 72 / 25.4;

struct KindCode {
    FieldKind kind;
    const char* code;
};

// Searched in both directions, by code and by kind. Unknown has no entry, which is why its code
// comes out empty.
constexpr std::array<KindCode, 10> KIND_CODES{{
    {FieldKind::Fixed, "fixed"},
    {FieldKind::Today, "today"},
    {FieldKind::Pickup, "pickup"},
    {FieldKind::Prompt, "prompt"},
    {FieldKind::Filename, "filename"},
    {FieldKind::Image, "image"},
    {FieldKind::DateSeal, "date_seal"},
    {FieldKind::Sequence, "sequence"},
    {FieldKind::ChoiceMark, "choice_mark"},
    {FieldKind::CheckMark, "check_mark"},
}};

// One bad number drops the whole box, and so does a width or height of zero or less. A box that is
// returned has a positive size, which lets a null QRectF stand for "not placed" elsewhere.
std::optional<QRectF> box_of(const Json* box) {
    if (!box || !box->is_array() || box->size() != 4) return std::nullopt;
    std::array<double, 4> v{};
    for (size_t i = 0; i < 4; ++i) {
        if (!(*box)[i].is_number()) return std::nullopt;
        v[i] = (*box)[i].get<double>();
        if (!std::isfinite(v[i])) return std::nullopt;
    }
    if (v[2] <= 0 || v[3] <= 0) return std::nullopt;
    return QRectF(v[0], v[1], v[2], v[3]);
}

Json box_array(const QRectF& box) {
    return Json::array({round_tenth(box.left()), round_tenth(box.top()), round_tenth(box.width()), round_tenth(box.height())});
}

// A whole number member within ±10^15 (exact in a double); `fallback` else.
long long whole_member(const Json& field, const char* key, long long fallback) {
    constexpr double LIMIT = 1e15;
    const double value = number_member(field, key, double(fallback));
    // Checked before the cast, because converting a double outside the integer's range is
    // undefined. 3.0 gives 3, while 2.5 gives the fallback.
    if (!std::isfinite(value) || value != std::floor(value) || std::abs(value) > LIMIT) return fallback;
    return static_cast<long long>(value);
}

bool flag_member(const Json& field, const char* key, bool fallback) {
    const Json* value = member(field, key);
    return value && value->is_boolean() ? value->get<bool>() : fallback;
}

std::optional<QString> optional_string(const Json& field, const char* key) {
    const Json* value = member(field, key);
    if (!value || !value->is_string()) return std::nullopt;
    return to_qstring(value->get<std::string>());
}

QStringList strings_of(const Json* list) {
    QStringList strings;
    if (!list || !list->is_array()) return strings;
    for (const Json& item : *list)
        if (item.is_string()) strings << to_qstring(item.get<std::string>());
    return strings;
}

// left/top 0, centre 1, right/bottom 2; 0 for a word it is not.
int side_of(const QString& word, const char* first, const char* second) {
    if (word == QLatin1String(first)) return 0;
    if (word == QLatin1String(second)) return 2;
    return word == QLatin1String("center") || word == QLatin1String("middle") ? 1 : 0;
}

int page_of(const Json& field) {
    const double page = number_member(field, "page", 0);
    const bool whole = std::isfinite(page) && page == std::floor(page);
    // Tested as a double before the cast, for the same reason: 2.5, -3 and 3e9 all give -1.
    if (!whole || page < 0 || page > std::numeric_limits<int>::max()) return -1;
    return static_cast<int>(page);
}

std::optional<QPointF> position_of(const Json& field) {
    const Json* x = member(field, "x");
    const Json* y = member(field, "y");
    if (!x || !y || !x->is_number() || !y->is_number()) return std::nullopt;
    return QPointF(x->get<double>(), y->get<double>());
}

std::optional<std::array<double, 4>> src_rect_of(const Json& field) {
    const Json* rect = member(field, "src_rect");
    if (!rect || !rect->is_array() || rect->size() != 4) return std::nullopt;
    std::array<double, 4> values{};
    for (size_t i = 0; i < 4; ++i) {
        if (!(*rect)[i].is_number()) return std::nullopt;
        values[i] = (*rect)[i].get<double>();
    }
    return values;
}

TextLayout layout_of(const Json& field) {
    TextLayout layout;
    layout.min_size = number_member(field, "min_size", layout.min_size);
    layout.align = side_of(string_member(field, "align"), "left", "right");
    layout.valign = side_of(string_member(field, "valign"), "top", "bottom");
    layout.line_spacing = number_member(field, "line_spacing", layout.line_spacing);
    // The member's presence turns cells on, and a number also sets how many: `true` gives cells
    // without a count, 8 gives eight.
    layout.in_cells = member(field, "cells") != nullptr;
    if (const Json* cells = member(field, "cells"); cells && cells->is_number()) layout.cells = cells->get<double>();
    layout.digits_only = flag_member(field, "digits_only", false);
    return layout;
}

DateParts date_of(const Json& field) {
    DateParts date;
    const Json* parts = member(field, "parts");
    // An empty list still counts as named parts and stays empty; the defaults come in only when
    // there is no list.
    date.has_parts = parts && parts->is_array();
    if (date.has_parts) {
        date.parts = strings_of(parts);
    } else {
        for (const char* part : DEFAULT_DATE_PARTS) date.parts << QString::fromLatin1(part);
    }
    date.sep = string_member(field, "sep", date.sep);
    date.pad = flag_member(field, "pad", true);
    date.format = string_member(field, "format");
    return date;
}

StampLook seal_of(const Json& field) {
    StampLook seal;
    seal.stamp_id = string_member(field, "stamp_id");
    seal.name = string_member(field, "name");
    seal.w = number_member(field, "w", DEFAULT_STAMP_W);
    // The height falls back to the default width, so a seal with neither size given is square.
    seal.h = number_member(field, "h", DEFAULT_STAMP_W);
    return seal;
}

DateSealLook date_seal_of(const Json& field) {
    DateSealLook look;
    look.top = optional_string(field, "top");
    look.bottom = string_member(field, "bottom");
    const QString code = string_member(field, "date_format", look.date_format);
    const bool known = std::any_of(SEAL_DATE_FORMATS.begin(), SEAL_DATE_FORMATS.end(),
                                   [&](const Term& format) { return code == QLatin1String(format.code); });
    // A code that is not in the table leaves the default format in place.
    if (known) look.date_format = code;
    const double mm = number_member(field, "diameter", DEFAULT_SEAL_DIAMETER_MM);
    // Finiteness is tested first because clamp would let a NaN through. A diameter of 5 mm is
    // raised to the smallest allowed, one of 40 mm lowered to the largest.
    look.diameter_mm = std::isfinite(mm) ? std::clamp(mm, SMALLEST_SEAL_DIAMETER_MM, LARGEST_SEAL_DIAMETER_MM)
                                         : DEFAULT_SEAL_DIAMETER_MM;
    const QString colour = string_member(field, "color", QString::fromLatin1(DEFAULT_SEAL_COLOR));
    static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    look.colour = hex.match(colour).hasMatch() ? colour : QString::fromLatin1(DEFAULT_SEAL_COLOR);
    return look;
}

SequenceFormat sequence_of(const Json& field) {
    SequenceFormat format;
    format.prefix = string_member(field, "prefix");
    format.suffix = string_member(field, "suffix");
    format.start = whole_member(field, "start", 1);
    format.step = whole_member(field, "step", 1);
    // A width that is not whole becomes 4 before the clamp; 0 becomes 1 and 20 becomes 12.
    format.width = int(std::clamp<long long>(whole_member(field, "width", 4), 1, 12));
    format.continues = flag_member(field, "continue", false);
    return format;
}

MarkLook marks_of(const Json& field) {
    MarkLook look;
    if (const Json* list = member(field, "options"); list && list->is_array()) {
        for (const Json& option : *list) {
            if (!option.is_object()) continue;
            // An option without a usable box is kept with a null one, so that it can be reported
            // as unplaced.
            look.options.push_back({string_member(option, "text"), box_of(member(option, "box")).value_or(QRectF())});
        }
    }
    look.on_words = strings_of(member(field, "on_words"));
    look.mark = string_member(field, "mark", look.mark);
    look.colour = string_member(field, "color", look.colour);
    return look;
}

}  // namespace

// Halves go away from zero: 0.25 gives 0.3 and -0.25 gives -0.3.
double round_tenth(double value) {
    return std::round(value * 10) / 10;
}

Field::Field(Json record) : record_(std::move(record)) {
    read();
}

// Derives every typed value from the record. The order matters: is_mark() and is_seal() look at
// the kind, and the area needs the position, the seal sizes and the marks, so these are read
// first.
void Field::read() {
    // One counter serves all fields on all threads, so two reads never share a number.
    static std::atomic<std::uint64_t> versions{0};
    version_ = ++versions;
    const Json& r = record_;
    kind_ = kind_of(string_member(r, "type", QStringLiteral("fixed")));
    fontsize_ = number_member(r, "fontsize", DEFAULT_FONTSIZE);
    page_ = page_of(r);
    position_ = position_of(r);
    value_ = string_member(r, "value");
    label_ = optional_string(r, "label");
    // A mark with both a label and a value doesn't ask: the written value decides.
    asks_ = kind_ == FieldKind::Prompt || (is_mark() && member(r, "label") && !member(r, "value"));
    box_ = box_of(member(r, "box"));
    layout_ = layout_of(r);
    sample_ = string_member(r, "sample");
    form_field_ = string_member(r, "form_field");
    src_rect_ = src_rect_of(r);
    date_ = date_of(r);
    seal_ = seal_of(r);
    date_seal_ = date_seal_of(r);
    sequence_ = sequence_of(r);
    marks_ = marks_of(r);

    const QPointF corner = position_.value_or(QPointF(0, 0));
    // read() runs again on the same object after each change, so an old area must go before the
    // new one is built; a choice's union would otherwise keep growing from it.
    area_.reset();
    if (is_seal()) {
        area_ = QRectF(corner, QSizeF(w(), h()));
    } else if (kind_ == FieldKind::ChoiceMark) {
        // Option boxes at x 10 to 30 and x 50 to 70 on one line give an area from 10 to 70. A
        // choice with no placed option has no area.
        for (const MarkOption& option : marks_.options)
            if (!option.box.isNull()) area_ = area_ ? area_->united(option.box) : option.box;
    } else if (box_) {
        // The corner comes from `x` and `y`, and only the size from `box`, whose own left and top
        // are not used here.
        area_ = QRectF(corner, box_->size());
    }
}

template <typename Change>
void Field::change(Change&& how) {
    // Setting a member on an array, string or number would throw, so such a record is replaced by
    // an empty object, and what it held is lost.
    if (!record_.is_object()) record_ = Json::object();
    how(record_);
    // This gives the field a new version even when the edit left the record as it was.
    read();
}

QString Field::page_as_given() const {
    // Works from the raw number, not from page_, so a message can show what was rejected: an index
    // of 2.5 is shown as 3.5, where page_ is -1.
    return QString::number(number_member(record_, "page", 0) + 1, 'g', 16);
}

std::vector<std::pair<size_t, QString>> Field::unplaced_options() const {
    std::vector<std::pair<size_t, QString>> unplaced;
    for (size_t i = 0; i < marks_.options.size(); ++i)
        if (marks_.options[i].box.isNull()) unplaced.emplace_back(i, marks_.options[i].text);
    return unplaced;
}

// A dated seal is round, so its width and height both come from the diameter, and any `w` and `h`
// in its record are ignored.
double Field::w() const {
    return kind_ == FieldKind::DateSeal ? date_seal_.diameter_mm * POINTS_PER_MM : seal_.w;
}

double Field::h() const {
    return kind_ == FieldKind::DateSeal ? date_seal_.diameter_mm * POINTS_PER_MM : seal_.h;
}

QString Field::title() const {
    QString detail;
    switch (kind_) {
    case FieldKind::Fixed: detail = value_; break;
    // label() supplies its own word when the record has none, so a prompt always has a detail.
    // Kinds without a case here are named by their label alone.
    case FieldKind::Prompt: detail = label(); break;
    case FieldKind::Image: detail = seal_.shown_name(); break;
    case FieldKind::DateSeal: detail = date_seal_.top.value_or(QString()); break;
    case FieldKind::Sequence: detail = sequence_.prefix; break;
    default: break;
    }
    const QString kind = kind_label(kind_);
    // A message names a long text by its start.
    constexpr qsizetype LONGEST = 40;
    if (detail.size() > LONGEST) detail = detail.left(LONGEST) + QStringLiteral("…");
    return detail.isEmpty() ? kind : kind + QStringLiteral("「") + detail + QStringLiteral("」");
}

void Field::set_position(QPointF at) {
    const QPointF before = position_.value_or(QPointF(0, 0));
    const QPointF to(round_tenth(at.x()), round_tenth(at.y()));
    // Measured to the rounded target, so the options move exactly as far as the stored corner.
    // From x 10 to 12.34 the corner is stored as 12.3 and each option box is shifted by 2.3. A
    // field without a position counts as starting at 0, 0.
    const QPointF moved = to - before;
    // Copied because each writer below reads the record again and overwrites these members.
    const std::optional<QRectF> box = box_;
    const std::vector<MarkOption> options = marks_.options;
    set_corner(to);
    // Must follow set_corner(), since the box is rebuilt at the position stored by then.
    if (box) set_box_size(box->size());
    for (size_t i = 0; i < options.size(); ++i)
        if (!options[i].box.isNull()) set_option_box(i, options[i].box.translated(moved));
}

void Field::set_corner(QPointF at) {
    change([&](Json& r) {
        r["x"] = round_tenth(at.x());
        r["y"] = round_tenth(at.y());
    });
}

void Field::set_box_size(QSizeF size) {
    const QPointF corner = position_.value_or(QPointF(0, 0));
    // Left and top are written from the field's position, so the box agrees with `x` and `y`. A
    // width of 0.4 becomes 1.
    change([&](Json& r) { r["box"] = box_array(QRectF(corner, QSizeF(std::max(1.0, size.width()), std::max(1.0, size.height())))); });
}

void Field::set_option_box(size_t index, const QRectF& box) {
    change([&](Json& r) {
        // With no such option the record stays as it is.
        if (!r.contains("options") || !r["options"].is_array() || index >= r["options"].size()) return;
        Json& option = r["options"][index];
        if (option.is_object()) option["box"] = box_array(box);
    });
}

void Field::set_size(double w, double h) {
    change([&](Json& r) {
        r["w"] = round_tenth(w);
        r["h"] = round_tenth(h);
    });
}

void Field::set_seal_diameter(double points) {
    // 50 points are 17.64 mm and stored as 17.6; 100 points would be 35.3 mm and are held at the
    // largest diameter.
    const double mm = std::clamp(points / POINTS_PER_MM, SMALLEST_SEAL_DIAMETER_MM, LARGEST_SEAL_DIAMETER_MM);
    change([&](Json& r) { r["diameter"] = round_tenth(mm); });
}

void Field::set_src_rect(QPointF corner, QPointF opposite) {
    change([&](Json& r) {
        r["src_rect"] = Json::array({round_tenth(std::min(corner.x(), opposite.x())), round_tenth(std::min(corner.y(), opposite.y())),
                                     round_tenth(std::max(corner.x(), opposite.x())), round_tenth(std::max(corner.y(), opposite.y()))});
    });
}

void Field::set_fontsize(double size) {
    change([&](Json& r) { r["fontsize"] = size; });
}

void Field::set_page(int page) {
    change([&](Json& r) { r["page"] = page; });
}

void Field::set_form_field(const QString& name) {
    change([&](Json& r) { r["form_field"] = to_utf8(name); });
}

void Field::take_place_from(const Field& old, int page, bool repick) {
    const Json& before = old.record();
    // Decided before the change, while the new record still shows whether it brought a binding of
    // its own.
    const bool keeps_binding = !is_seal() && before.contains("form_field") && !record_.contains("form_field");
    change([&](Json& r) {
        if (kind_ == FieldKind::Pickup && !r.contains("src_rect") && before.contains("src_rect")) r["src_rect"] = before.at("src_rect");
        // Copied as raw JSON, so a page that read as -1 is carried over as it was written.
        r["page"] = before.contains("page") ? before.at("page") : Json(page);
        for (const char* key : {"x", "y"})
            if (before.contains(key)) r[key] = before.at(key);
        // What the dialog does not show stays: a text's binding to a form field.
        if (keeps_binding) r["form_field"] = before.at("form_field");
        // Comes after the copy above and wins over it: picking again clears the area, whether it
        // came from the old record or the new one.
        if (kind_ == FieldKind::Pickup && repick) r.erase("src_rect");
    });
    // change() has read the record again, so this joins the new record's box size to the old
    // corner.
    if (box_) set_box_size(box_->size());  // at the corner kept
}

// Gives one Field per entry, in order, even for an entry of an unknown kind, so an index here is
// also the index in the JSON array.
std::vector<Field> fields_of(const Json& fields) {
    std::vector<Field> read;
    if (!fields.is_array()) return read;
    read.reserve(fields.size());
    for (const Json& record : fields) read.emplace_back(record);
    return read;
}

// Takes the kept records rather than building them from typed values, so a field nobody changed is
// stored as it was read.
Json records_of(const std::vector<Field>& fields) {
    Json records = Json::array();
    for (const Field& field : fields) records.push_back(field.record());
    return records;
}

namespace {

template <size_t N>
const char* label_in(const std::array<Term, N>& terms, const char* code) {
    for (const Term& term : terms)
        if (qstrcmp(term.code, code) == 0) return term.label;
    return nullptr;
}

}  // namespace

// Tries the plain field types first, then the shaped ones; a kind whose code is in neither table
// is shown as "?".
QString kind_label(FieldKind kind) {
    const char* code = kind_code(kind);
    const char* label = label_in(FIELD_TYPES, code);
    if (!label) label = label_in(SHAPED_FIELD_TYPES, code);
    return label ? QString::fromUtf8(label) : QStringLiteral("?");
}

// The match is exact, so a code in other letter case is Unknown.
FieldKind kind_of(const QString& code) {
    for (const KindCode& known : KIND_CODES)
        if (code == QLatin1String(known.code)) return known.kind;
    return FieldKind::Unknown;
}

// The pointer is to a string literal and stays valid. Unknown gives an empty string, so this
// result can't stand in for the type kept in such a field's record.
const char* kind_code(FieldKind kind) {
    for (const KindCode& known : KIND_CODES)
        if (known.kind == kind) return known.code;
    return "";
}

}  // namespace kakiro
