#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/records/json.h"

namespace kakiro {

// What a field writes. A type this version does not know is Unknown: the
// field is kept and saved as it was, and the fill leaves it out.
enum class FieldKind { Fixed, Today, Pickup, Prompt, Filename, Image, DateSeal, Sequence, ChoiceMark, CheckMark, Unknown };

// The option of a choice: its text and the box its ellipse is drawn
// around (null until it is placed).
struct MarkOption {
    QString text;
    QRectF box;
};

// How a text in a box is laid out, as the record gives it (the fill keeps
// the sizes within its bounds).
struct TextLayout {
    double min_size = 6;        // the smallest size it shrinks to
    int align = 0;              // 0 left, 1 centre, 2 right
    int valign = 0;             // 0 top, 1 middle, 2 bottom
    double line_spacing = 1.2;
    bool in_cells = false;      // マス目: one character per cell
    std::optional<double> cells;  // how many, when the record says it in a number
    bool digits_only = false;
};

// The date a today field writes.
struct DateParts {
    QStringList parts;       // DEFAULT_DATE_PARTS when the record names none
    bool has_parts = false;  // the record names its parts (else a legacy `format` may apply)
    QString sep = QStringLiteral("slash");
    bool pad = true;
    QString format;  // the legacy strftime-like format; "" for none
};

// A registered seal image.
struct StampLook {
    QString stamp_id;
    QString name;  // as stored; "" when missing
    // How messages name the seal: its name, else its stamp_id.
    QString shown_name() const { return name.isEmpty() ? stamp_id : name; }
    double w = 0;  // DEFAULT_STAMP_W when missing
    double h = 0;
};

// A dated seal drawn by Kakiro.
struct DateSealLook {
    std::optional<QString> top;  // absent when the record has none
    QString bottom;
    QString date_format = QStringLiteral("western_dot");  // a SEAL_DATE_FORMATS code
    double diameter_mm = 15;                              // kept within 9 to 18
    QString colour;                                       // #RRGGBB, DEFAULT_SEAL_COLOR unless valid
};

// A running number.
struct SequenceFormat {
    QString prefix;
    QString suffix;
    long long start = 1;
    long long step = 1;
    int width = 4;           // kept within 1 to 12
    bool continues = false;  // 前回の続きから
};

// A check or a choice drawn on the paper.
struct MarkLook {
    std::vector<MarkOption> options;  // a choice's, in order
    QStringList on_words;             // the words besides the usual ones that tick a check
    QString mark = QStringLiteral("✓");
    QString colour = QStringLiteral("#000000");
};

// One field of a template, read once from its record. Every reader gets
// the file format's default when a member is missing or not of its JSON
// type. The record itself is kept, so what this version does not know (a
// member of a newer version, a kind of its own) is saved back unchanged;
// the writers change the record and read it again.
class Field {
public:
    Field() : Field(Json::object()) {}
    explicit Field(Json record);

    const Json& record() const { return record_; }
    // Names this content: a change gives a new one, a copy keeps it, so
    // what is derived from a field can be kept until it changes.
    std::uint64_t version() const { return version_; }
    // The same content: one version is one content, so copies compare at once.
    bool operator==(const Field& other) const { return version_ == other.version_ || record_ == other.record_; }

    FieldKind kind() const { return kind_; }
    bool is(FieldKind kind) const { return kind_ == kind; }
    // A seal image or a dated seal.
    bool is_seal() const { return kind_ == FieldKind::Image || kind_ == FieldKind::DateSeal; }
    // A check or a choice.
    bool is_mark() const { return kind_ == FieldKind::ChoiceMark || kind_ == FieldKind::CheckMark; }
    // Placed by its box's top-left corner and sized by its box (a seal, a
    // text in a box, a mark), not a text on a baseline.
    bool is_box() const { return area_.has_value(); }
    // What such a field covers on the page, in page points: a seal's w x h,
    // a box's size from its corner, a choice's option boxes together;
    // absent for a text on a baseline.
    const std::optional<QRectF>& area() const { return area_; }

    double fontsize() const { return fontsize_; }
    // The page index; -1 (no such page) for a value that is not a whole
    // number within range, so such a field is skipped rather than put on page 0.
    int page() const { return page_; }
    // The page as the record gives it, counted from 1, for messages.
    QString page_as_given() const;
    // Absent when `x` or `y` is missing or not a number: filling fails then.
    const std::optional<QPointF>& position() const { return position_; }
    const QString& value() const { return value_; }
    // "入力" when missing or empty.
    QString label() const { return label_ && !label_->isEmpty() ? *label_ : QStringLiteral("入力"); }
    // The label as written; absent when the record has none.
    const std::optional<QString>& written_label() const { return label_; }
    // Whether its value is asked at run time (a data column of its label
    // fills it): a run-time input, or a mark whose choice is given by a label.
    bool asks_at_run_time() const { return asks_; }
    // A text's box, [left, top, width, height] in page points; absent when
    // the record has none or not that shape.
    const std::optional<QRectF>& box() const { return box_; }
    const TextLayout& layout() const { return layout_; }
    // A value the editor lays out in the field instead of its own (試し書き); "" for none.
    const QString& sample() const { return sample_; }
    // The fillable form's field a text is written into instead of onto the page; "" for none.
    const QString& form_field() const { return form_field_; }
    // The rectangle a pickup reads, [x0, y0, x1, y1]; absent until it is dragged.
    const std::optional<std::array<double, 4>>& src_rect() const { return src_rect_; }

    const DateParts& date() const { return date_; }
    const StampLook& seal() const { return seal_; }
    const DateSealLook& date_seal() const { return date_seal_; }
    const SequenceFormat& sequence() const { return sequence_; }
    const MarkLook& marks() const { return marks_; }
    // A choice's options that have no box yet: their places and texts.
    std::vector<std::pair<size_t, QString>> unplaced_options() const;
    // A seal's size in points: an image's w x h, a dated seal's diameter.
    double w() const;
    double h() const;

    // How a message names it: its kind's label and, where it has one,
    // what tells it apart, its first 40 characters and "…" when longer:
    // 固定文字「株式会社」.
    QString title() const;

    // Writers, as the editor stores what the user placed: positions and
    // sizes rounded to one decimal of a point. A member already present
    // keeps its place in the record; a new one is appended.

    // x, y; a box's corner and a choice's option boxes move along.
    void set_position(QPointF at);
    // x, y alone, nothing moving along: a choice's corner taken from its options.
    void set_corner(QPointF at);
    // A box of `size` from the corner (w, h at least 1 pt).
    void set_box_size(QSizeF size);
    // The box of a choice's option at `index`, when there is one.
    void set_option_box(size_t index, const QRectF& box);
    void set_size(double w, double h);
    // A dated seal `points` wide: its diameter in millimetres, kept within
    // 9 to 18 and rounded to a tenth.
    void set_seal_diameter(double points);
    // x0 < x1 and y0 < y1 whatever the order of the corners given.
    void set_src_rect(QPointF corner, QPointF opposite);
    void set_fontsize(double size);
    void set_page(int page);
    void set_form_field(const QString& name);
    // A record the field dialog made from `old`: it takes the old one's
    // page (else `page`), place and pickup area (unless `repick`), and,
    // for a text, its binding to a form field.
    void take_place_from(const Field& old, int page, bool repick);

private:
    void read();
    template <typename Change>
    void change(Change&& how);

    Json record_;
    std::uint64_t version_ = 0;
    FieldKind kind_ = FieldKind::Fixed;
    std::optional<QRectF> area_;
    double fontsize_ = 0;
    int page_ = 0;
    std::optional<QPointF> position_;
    QString value_;
    std::optional<QString> label_;
    bool asks_ = false;
    std::optional<QRectF> box_;
    TextLayout layout_;
    QString sample_;
    QString form_field_;
    std::optional<std::array<double, 4>> src_rect_;
    DateParts date_;
    StampLook seal_;
    DateSealLook date_seal_;
    SequenceFormat sequence_;
    MarkLook marks_;
};

double round_tenth(double value);

// The fields of a template's `fields`, each read once; none when missing.
std::vector<Field> fields_of(const Json& fields);
// Their records, in order, as a template stores them.
Json records_of(const std::vector<Field>& fields);

// The label of a kind as the user reads it ("固定文字"), and its code in
// the file ("fixed"); an Unknown field keeps its own code in its record.
QString kind_label(FieldKind kind);
const char* kind_code(FieldKind kind);
// The kind a code names; Unknown for a code that is none.
FieldKind kind_of(const QString& code);

}  // namespace kakiro
