#pragma once

#include <array>

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <functional>
#include <optional>
#include <vector>

#include "engine/records/field.h"

namespace kakiro {

class EmbeddedFace;

// The arrange commands on field records. They work on the shown page (the
// page as displayed, in points), so "up" is up on the screen and aligned
// edges are the edges the user sees, on turned pages and offset boxes too.
// An image is its w x h box from its anchor; any other field is a box one
// font size high that ends at its baseline and is as wide as its
// preview's estimated width.

// The font sizes the editor offers, in points.
inline constexpr int MIN_FONT_SIZE = 6;
inline constexpr int MAX_FONT_SIZE = 48;

enum class AlignMode { Left, HCenter, Right, Top, VCenter, Bottom };

// The align commands as the panel's buttons (by icon key) and the context
// menu offer them, in the panel's order: a row across, then a row down.
struct AlignCommand {
    const char* key;
    const char* text;
    AlignMode mode;
};
inline constexpr std::array<AlignCommand, 6> ALIGN_COMMANDS{{{"left", "左揃え", AlignMode::Left},
                                                             {"hcenter", "左右中央", AlignMode::HCenter},
                                                             {"right", "右揃え", AlignMode::Right},
                                                             {"top", "上揃え", AlignMode::Top},
                                                             {"vcenter", "上下中央", AlignMode::VCenter},
                                                             {"bottom", "下揃え", AlignMode::Bottom}}};

using PreviewOf = std::function<QString(const Field& field)>;

// What a field placed by its corner covers on the shown page, in points:
// a box of its size from its corner as shown (it is written upright), a
// choice's option boxes turned with the page (each is a place on it).
QRectF shown_area(const Field& field, const QRectF& area, const QTransform& to_shown);

// The field's box on the shown page, in points; a text measured in
// `embedded` when the template embeds its font.
QRectF shown_box(const Field& field, const QString& preview, const QTransform& to_shown,
                 const EmbeddedFace* embedded = nullptr);
// The same for a text `text_width` points wide (as FieldPreviews keeps it).
QRectF measured_shown_box(const Field& field, double text_width, const QTransform& to_shown);
// Moves the field so that its shown box starts at `top_left`; the stored
// position is rounded to a tenth.
void set_shown_top_left(Field& field, QPointF top_left, const QTransform& to_shown);
// Where a box's top-left corner goes so that the box lies on a page of
// `page` points (its top-left edges win when it is larger than the page).
QPointF kept_on_page(const QRectF& box, const QSizeF& page);

// Whether a shown box lies on a page of `page` points (a tenth of a point
// of rounding allowed).
bool inside_page(const QRectF& box, const QSizeF& page);

// Aligns the `chosen` fields among themselves. Every measure is taken
// before the first change.
void align_fields(const std::vector<Field*>& chosen, AlignMode mode, const PreviewOf& preview, const QTransform& to_shown,
                  const EmbeddedFace* embedded = nullptr);

// Moves the fields by (dx, dy) shown points, stopping at the page's edges
// when the page is known.
void nudge_fields(const std::vector<Field*>& chosen, QPointF step, const PreviewOf& preview, const QTransform& to_shown,
                  const std::optional<QSizeF>& page, const EmbeddedFace* embedded = nullptr);

// The texts among `chosen` (one page's fields) that were right- or
// centre-aligned with another when measured in `before` keep that edge or
// centre together when measured in `after` (the embedded font turned on or
// off: its widths are not Helvetica's); left-aligned ones stay as they
// are. Returns how many fields moved.
int keep_aligned(const std::vector<Field*>& chosen, const PreviewOf& preview, const QTransform& to_shown,
                 const EmbeddedFace* before, const EmbeddedFace* after);

// The size a size text gives: its whole part, kept within 6 to 48; absent
// for a text that is no number.
std::optional<int> size_from_text(const QString& text);

}  // namespace kakiro
