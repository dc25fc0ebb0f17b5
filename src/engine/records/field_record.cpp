/*
 * Turns the loosely typed JSON of a field record into plain values, and writes edited positions
 * and sizes back. The readers go through member and the typed helpers built on it, so a missing
 * member and one of the wrong type end in the same default instead of an exception. Composite
 * readers such as field_area and field_title pick by field_type which of the simple readers apply.
 * The writers change the record in place, and the box writers read the position stored in it, so x
 * and y have to be written before a box.
 */
#include "engine/records/field_record.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/records/vocabulary.h"

namespace kakiro {
namespace {

// Points into `object`, so the result is valid only while the record is unchanged. A member
// holding JSON null is found and gives a non-null pointer; just an absent key or a non-object
// gives nullptr.
const Json* member(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

}  // namespace

// Halves go away from zero: 12.34 becomes 12.3, and -0.25 becomes -0.3.
double round_tenth(double value) {
    return std::round(value * 10) / 10;
}

namespace {

Json box_array(const QRectF& box) {
    return Json::array({round_tenth(box.left()), round_tenth(box.top()), round_tenth(box.width()), round_tenth(box.height())});
}

}  // namespace

void set_field_position(Json& field, QPointF at) {
    // Read before x and y are overwritten, since the option boxes are moved by the difference.
    const QPointF before = field_position(field).value_or(QPointF(0, 0));
    field["x"] = round_tenth(at.x());
    field["y"] = round_tenth(at.y());
    // Measured from the rounded values as stored, so the boxes shift by what the corner really
    // moved: from x 10 to 12.34 the record holds 12.3, and an option box at 50 goes to 52.3.
    const QPointF moved = QPointF(field["x"].get<double>(), field["y"].get<double>()) - before;
    // The size is kept and the corner is taken from the x and y just written; a field without a
    // valid box does not gain one here.
    if (const std::optional<QRectF> box = field_box(field)) set_field_box_size(field, box->size());
    const std::vector<MarkOption> options = field_mark_options(field);
    for (size_t i = 0; i < options.size(); ++i) {
        if (!options[i].box.isNull()) set_option_box(field, i, options[i].box.translated(moved));
    }
}

void set_field_box_size(Json& field, QSizeF size) {
    const QPointF corner = field_position(field).value_or(QPointF(0, 0));
    field["box"] = box_array(QRectF(corner, QSizeF(std::max(1.0, size.width()), std::max(1.0, size.height()))));
}

void set_option_box(Json& field, size_t index, const QRectF& box) {
    // Checked first because operator[] on a mutable value would add a missing member, or pad the
    // array with nulls up to the index.
    if (!field.contains("options") || !field["options"].is_array() || index >= field["options"].size()) return;
    Json& option = field["options"][index];
    if (option.is_object()) option["box"] = box_array(box);
}

void set_field_size(Json& field, double w, double h) {
    field["w"] = round_tenth(w);
    field["h"] = round_tenth(h);
}

void set_field_src_rect(Json& field, QPointF corner, QPointF opposite) {
    // Corners (50, 20) and (10, 80) are stored as [10, 20, 50, 80].
    field["src_rect"] = Json::array({round_tenth(std::min(corner.x(), opposite.x())),
                                     round_tenth(std::min(corner.y(), opposite.y())),
                                     round_tenth(std::max(corner.x(), opposite.x())),
                                     round_tenth(std::max(corner.y(), opposite.y()))});
}

// An empty string counts as present and is returned as it is; readers that want a default for it
// too, such as field_label, test for that themselves.
QString string_member(const Json& object, const char* key, const QString& fallback) {
    const Json* value = member(object, key);
    return value && value->is_string() ? to_qstring(value->get<std::string>()) : fallback;
}

double number_member(const Json& object, const char* key, double fallback) {
    const Json* value = member(object, key);
    return value && value->is_number() ? value->get<double>() : fallback;
}

QString field_type(const Json& field) {
    return string_member(field, "type", QStringLiteral("fixed"));
}

double field_fontsize(const Json& field) {
    return number_member(field, "fontsize", DEFAULT_FONTSIZE);
}

bool is_seal_field(const Json& field) {
    return field_type(field) == QLatin1String("image");
}

bool is_date_seal_field(const Json& field) {
    return field_type(field) == QLatin1String("date_seal");
}

bool is_box_field(const Json& field) {
    return field_area(field).has_value();
}

// The type decides first: a seal ignores any stored box and a choice ignores its own x and y. A
// missing position counts as the page's origin here, although field_position reports it as absent.
std::optional<QRectF> field_area(const Json& field) {
    const QPointF corner = field_position(field).value_or(QPointF(0, 0));
    if (is_seal_field(field) || is_date_seal_field(field)) return QRectF(corner, QSizeF(field_w(field), field_h(field)));
    if (field_type(field) == QLatin1String("choice_mark")) {
        std::optional<QRectF> all;
        for (const MarkOption& option : field_mark_options(field)) {
            // Options not yet placed are left out, and with none placed the result stays absent.
            // Boxes 20 wide at x 10 and x 40 unite to one from 10 to 60.
            if (!option.box.isNull()) all = all ? all->united(option.box) : option.box;
        }
        return all;
    }
    // Only the size comes from the box; x and y decide the corner even if the box's own left and
    // top differ.
    if (const std::optional<QRectF> box = field_box(field)) return QRectF(corner, box->size());
    return std::nullopt;
}

QString field_seal_top(const Json& field) {
    return string_member(field, "top");
}

QString field_seal_bottom(const Json& field) {
    return string_member(field, "bottom");
}

// A code that is not in SEAL_DATE_FORMATS falls back like a missing one, so callers get a listed
// code or the default.
QString field_seal_date_format(const Json& field) {
    const QString code = string_member(field, "date_format", QStringLiteral("western_dot"));
    for (const Term& format : SEAL_DATE_FORMATS) {
        if (code == QLatin1String(format.code)) return code;
    }
    return QStringLiteral("western_dot");
}

double field_seal_diameter_mm(const Json& field) {
    const double mm = number_member(field, "diameter", DEFAULT_SEAL_DIAMETER_MM);
    // Tested before the clamp, which would let a NaN through.
    if (!std::isfinite(mm)) return DEFAULT_SEAL_DIAMETER_MM;
    return std::clamp(mm, SMALLEST_SEAL_DIAMETER_MM, LARGEST_SEAL_DIAMETER_MM);
}

QString field_seal_color(const Json& field) {
    const QString colour = string_member(field, "color", QString::fromLatin1(DEFAULT_SEAL_COLOR));
    // Static, so the pattern is compiled once. A short form such as #F00 does not match and gives
    // the default colour.
    static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    return hex.match(colour).hasMatch() ? colour : QString::fromLatin1(DEFAULT_SEAL_COLOR);
}

QString field_seq_prefix(const Json& field) {
    return string_member(field, "prefix");
}

// For marks the presence of the members decides, not their content: a `value` that is empty or
// null still counts as a fixed choice, and a mark with neither member is not asked for.
bool asks_at_run_time(const Json& field) {
    const QString type = field_type(field);
    if (type == QLatin1String("prompt")) return true;
    const bool mark = type == QLatin1String("choice_mark") || type == QLatin1String("check_mark");
    return mark && member(field, "label") && !member(field, "value");
}

namespace {

// Accepts exactly four finite numbers with a width and height above zero. A box that passes is
// therefore never a null rectangle, which the option readers rely on.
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

}  // namespace

std::optional<QRectF> field_box(const Json& field) {
    return box_of(member(field, "box"));
}

std::vector<MarkOption> field_mark_options(const Json& field) {
    std::vector<MarkOption> options;
    const Json* list = member(field, "options");
    if (!list || !list->is_array()) return options;
    for (const Json& option : *list) {
        if (!option.is_object()) continue;
        // A null rectangle stands for an option without a usable box, so a malformed box reads as
        // not yet placed.
        options.push_back({string_member(option, "text"), box_of(member(option, "box")).value_or(QRectF())});
    }
    return options;
}

std::vector<std::pair<size_t, QString>> unplaced_options(const Json& field) {
    std::vector<std::pair<size_t, QString>> unplaced;
    const std::vector<MarkOption> options = field_mark_options(field);
    for (size_t i = 0; i < options.size(); ++i) {
        if (options[i].box.isNull()) unplaced.emplace_back(i, options[i].text);
    }
    return unplaced;
}

QStringList field_on_words(const Json& field) {
    QStringList words;
    const Json* list = member(field, "on_words");
    if (!list || !list->is_array()) return words;
    for (const Json& word : *list)
        if (word.is_string()) words << QString::fromStdString(word.get<std::string>());
    return words;
}

QString field_sample(const Json& field) {
    return string_member(field, "sample");
}

QString field_form_field(const Json& field) {
    return string_member(field, "form_field");
}

QString field_seq_suffix(const Json& field) {
    return string_member(field, "suffix");
}

namespace {

// A whole number member within ±10^15 (exact in a double); `fallback` else.
long long whole_member(const Json& field, const char* key, long long fallback) {
    // Below 2^53, so neighbouring whole numbers are still distinct doubles.
    constexpr double LIMIT = 1e15;
    const double value = number_member(field, key, double(fallback));
    // 2.0 is taken as 2, while 2.5 and 2e15 give the fallback. The range test comes before the
    // cast because converting a double beyond the integer's range is undefined.
    if (!std::isfinite(value) || value != std::floor(value) || std::abs(value) > LIMIT) return fallback;
    return static_cast<long long>(value);
}

}  // namespace

long long field_seq_start(const Json& field) {
    return whole_member(field, "start", 1);
}

long long field_seq_step(const Json& field) {
    return whole_member(field, "step", 1);
}

int field_seq_width(const Json& field) {
    // The default is chosen before the clamp: 20 becomes 12 and 0 becomes 1, but 3.5 is not whole
    // and becomes 4.
    return int(std::clamp<long long>(whole_member(field, "width", 4), 1, 12));
}

bool field_seq_continues(const Json& field) {
    const Json* value = member(field, "continue");
    return value && value->is_boolean() && value->get<bool>();
}

int field_page(const Json& field) {
    const double page = number_member(field, "page", 0);
    const bool whole = std::isfinite(page) && page == std::floor(page);
    // Negative pages are turned away, and so are those above the largest int, which could not be
    // cast. 1.5 and -2 both give -1.
    if (!whole || page < 0 || page > std::numeric_limits<int>::max()) return -1;
    return static_cast<int>(page);
}

std::optional<QPointF> field_position(const Json& field) {
    const Json* x = member(field, "x");
    const Json* y = member(field, "y");
    if (!x || !y || !x->is_number() || !y->is_number()) return std::nullopt;
    return QPointF(x->get<double>(), y->get<double>());
}

QString field_value(const Json& field) {
    return string_member(field, "value");
}

// An empty array counts as having parts, so field_parts then returns an empty list and not the
// default one.
bool field_has_parts(const Json& field) {
    const Json* parts = member(field, "parts");
    return parts && parts->is_array();
}

QStringList field_parts(const Json& field) {
    QStringList parts;
    if (!field_has_parts(field)) {
        for (const char* part : DEFAULT_DATE_PARTS) parts << QString::fromLatin1(part);
        return parts;
    }
    for (const Json& part : field.at("parts")) {
        if (part.is_string()) parts << to_qstring(part.get<std::string>());
    }
    return parts;
}

QString field_sep(const Json& field) {
    return string_member(field, "sep", QStringLiteral("slash"));
}

bool field_pad(const Json& field) {
    const Json* pad = member(field, "pad");
    // A value that is not a boolean, such as 0, reads as true, the same as a missing one.
    return pad && pad->is_boolean() ? pad->get<bool>() : true;
}

QString field_format(const Json& field) {
    return string_member(field, "format");
}

// The numbers are passed on in stored order, neither sorted nor tested for being finite;
// set_field_src_rect is what puts the smaller coordinates first.
std::optional<std::array<double, 4>> field_src_rect(const Json& field) {
    const Json* rect = member(field, "src_rect");
    if (!rect || !rect->is_array() || rect->size() != 4) return std::nullopt;
    std::array<double, 4> values{};
    for (size_t i = 0; i < 4; ++i) {
        if (!(*rect)[i].is_number()) return std::nullopt;
        values[i] = (*rect)[i].get<double>();
    }
    return values;
}

QString field_label(const Json& field) {
    const QString label = string_member(field, "label");
    return label.isEmpty() ? QStringLiteral("入力") : label;
}

QString field_stamp_id(const Json& field) {
    return string_member(field, "stamp_id");
}

QString field_seal_name(const Json& field) {
    const QString name = string_member(field, "name");
    return name.isEmpty() ? field_stamp_id(field) : name;
}

namespace {

// 72 points and 25.4 millimetres make an inch, so 10 mm is about 28.35 points.
constexpr double POINTS_PER_MM = 72 / 25.4;

}  // namespace

double field_w(const Json& field) {
    // The diameter gives both sides, so a stored w or h has no effect on a dated seal and its area
    // is square.
    if (is_date_seal_field(field)) return field_seal_diameter_mm(field) * POINTS_PER_MM;
    return number_member(field, "w", DEFAULT_STAMP_W);
}

double field_h(const Json& field) {
    if (is_date_seal_field(field)) return field_seal_diameter_mm(field) * POINTS_PER_MM;
    return number_member(field, "h", DEFAULT_STAMP_W);
}

void set_seal_diameter(Json& field, double points) {
    // 30 points is 10.58 mm and is stored as 10.6, which reads back as about 30.05 points; 100
    // points is 35.3 mm and is held to the largest diameter.
    const double mm = std::clamp(points / POINTS_PER_MM, SMALLEST_SEAL_DIAMETER_MM, LARGEST_SEAL_DIAMETER_MM);
    field["diameter"] = round_tenth(mm);
}

QString field_title(const Json& field) {
    const QString type = field_type(field);
    // At most one of the tests below matches. For other types the detail stays empty and the title
    // is the label alone.
    QString detail;
    if (type == QLatin1String("fixed")) detail = field_value(field);
    if (type == QLatin1String("prompt")) detail = field_label(field);
    if (type == QLatin1String("image")) detail = field_seal_name(field);
    if (type == QLatin1String("date_seal")) detail = field_seal_top(field);
    if (type == QLatin1String("sequence")) detail = field_seq_prefix(field);
    const QString label = TYPE_LABEL(type);
    // A message names a long text by its start.
    constexpr qsizetype LONGEST = 40;
    if (detail.size() > LONGEST) detail = detail.left(LONGEST) + QStringLiteral("…");
    return detail.isEmpty() ? label : label + QStringLiteral("「") + detail + QStringLiteral("」");
}

}  // namespace kakiro
