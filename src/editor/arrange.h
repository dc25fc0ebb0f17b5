#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "engine/records/json.h"

namespace kakiro {

// The arrange commands on field records, in page points. For alignment an
// image is its w x h box; any other field is a box one font size high that
// ends at its baseline and is as wide as its preview's estimated width.

// The font sizes the editor offers, in points.
inline constexpr int MIN_FONT_SIZE = 6;
inline constexpr int MAX_FONT_SIZE = 48;

using PreviewOf = std::function<QString(const Json& field)>;

double f_width(const Json& field, const PreviewOf& preview);
double f_height(const Json& field);
double f_top(const Json& field);
void set_top(Json& field, double top);

// Aligns the fields at `indices` among themselves: "left", "hcenter",
// "right" set x; "top", "vcenter", "bottom" set the visual top. Every
// measure is taken before the first change.
void align_fields(Json& fields, const std::vector<int>& indices, const QString& mode, const PreviewOf& preview);

// Moves the fields by (dx, dy) points, rounded to a tenth.
void nudge_fields(Json& fields, const std::vector<int>& indices, double dx, double dy);

// The size a size text gives: its whole part, kept within 6 to 48; absent
// for a text that is no number.
std::optional<int> size_from_text(const QString& text);

}  // namespace kakiro
