#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "engine/records/json.h"

namespace kakiro {

// Readers of one field record, each applying the default of the file
// format when the member is missing or not of its JSON type.

QString field_type(const Json& field);        // "fixed"
bool is_seal_field(const Json& field);        // a seal image ("image"), not a text
bool is_date_seal_field(const Json& field);   // a dated seal drawn by Kakiro ("date_seal")
// A field placed by its box's top-left corner and sized by its box (a seal
// image, a dated seal, a text in a box, a mark), not a text on a baseline.
bool is_box_field(const Json& field);
// What such a field covers on the page, in page points: a seal's w x h and a
// box's size from its corner, a choice's option boxes together; absent for a
// text on a baseline.
std::optional<QRectF> field_area(const Json& field);
double field_fontsize(const Json& field);     // DEFAULT_FONTSIZE
// The page index; -1 (no such page) for a value that is not a whole number
// within range, so such a field is skipped rather than put on page 0.
int field_page(const Json& field);            // 0
// Absent when `x` or `y` is missing or not a number: filling fails then.
std::optional<QPointF> field_position(const Json& field);

QString field_value(const Json& field);       // ""
QStringList field_parts(const Json& field);   // DEFAULT_DATE_PARTS
bool field_has_parts(const Json& field);
QString field_sep(const Json& field);         // "slash"
bool field_pad(const Json& field);            // true
QString field_format(const Json& field);      // ""
std::optional<std::array<double, 4>> field_src_rect(const Json& field);
QString field_label(const Json& field);       // "入力" when missing or empty
// Whether its value is asked at run time (a data column of its label fills
// it): a run-time input, or a mark whose choice is given by a label.
bool asks_at_run_time(const Json& field);
// A text's box, [left, top, width, height] in page points; absent when the
// record has none or not that shape.
std::optional<QRectF> field_box(const Json& field);
// The choices of a choice_mark, in order: each option's text and the box
// its ellipse is drawn around (null until it is placed).
struct MarkOption {
    QString text;
    QRectF box;
};
std::vector<MarkOption> field_mark_options(const Json& field);
// A choice's options that have no box yet: their places and texts.
std::vector<std::pair<size_t, QString>> unplaced_options(const Json& field);
// The words besides the usual ones that tick a check mark.
QStringList field_on_words(const Json& field);
// A value the editor lays out in the field instead of its own (試し書き); "" for none.
QString field_sample(const Json& field);
QString field_stamp_id(const Json& field);    // ""
QString field_seal_name(const Json& field);   // the seal's name as stored, else its stamp_id
double field_w(const Json& field);            // DEFAULT_STAMP_W; a dated seal its diameter in points
double field_h(const Json& field);            // DEFAULT_STAMP_W; a dated seal its diameter in points

// The dated seal's members.
QString field_seal_top(const Json& field);          // ""
QString field_seal_bottom(const Json& field);       // ""
QString field_seal_date_format(const Json& field);  // "western_dot"
double field_seal_diameter_mm(const Json& field);   // DEFAULT_SEAL_DIAMETER_MM, kept within 9 to 18
QString field_seal_color(const Json& field);        // DEFAULT_SEAL_COLOR; a value that is no #RRGGBB too

// The sequence number's members.
QString field_seq_prefix(const Json& field);   // ""
// The fillable form's field a text is written into instead of onto the page; "" for none.
QString field_form_field(const Json& field);
QString field_seq_suffix(const Json& field);   // ""
long long field_seq_start(const Json& field);  // 1
long long field_seq_step(const Json& field);   // 1
int field_seq_width(const Json& field);        // 4, kept within 1 to 12
bool field_seq_continues(const Json& field);   // false: 前回の続きから

// How a message names a field: its type's label and, where it has one,
// what tells it apart, its first 40 characters and "…" when longer:
// 固定文字「株式会社」.
QString field_title(const Json& field);

// Writers, as the editor stores what the user placed: positions and sizes
// rounded to one decimal of a point. A member already present keeps its
// place in the record; a new one is appended.
double round_tenth(double value);
// x, y; a box's corner and a choice's option boxes move along.
void set_field_position(Json& field, QPointF at);
// A box of `size` from the field's corner (w, h at least 1 pt).
void set_field_box_size(Json& field, QSizeF size);
// The box of a choice's option at `index`, when there is one.
void set_option_box(Json& field, size_t index, const QRectF& box);
void set_field_size(Json& field, double w, double h);  // w, h
// A dated seal `points` wide: its diameter in millimetres, kept within 9 to
// 18 and rounded to a tenth.
void set_seal_diameter(Json& field, double points);
// x0 < x1 and y0 < y1 whatever the order of the corners given.
void set_field_src_rect(Json& field, QPointF corner, QPointF opposite);

// Member helpers shared by the record readers.
QString string_member(const Json& object, const char* key, const QString& fallback = {});
double number_member(const Json& object, const char* key, double fallback);

}  // namespace kakiro
