#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include "engine/records/field.h"

namespace kakiro {

class EmbeddedFace;
class PageView;

// Where a field sits on the canvas: a text field's anchor is the left end
// of its baseline, an image field's the top-left corner of its seal.
QPointF field_anchor(const Field& field, const PageView& view);

// The field's box in canvas pixels. A seal's is its w x h box; a text
// field's spans its preview as it will be written (written_width, at least
// one em) from 1.05 em above the baseline to 0.2 em below it, with 3 pixels
// to spare on three sides; measured in `embedded` when the template embeds
// its font.
QRectF field_box(const Field& field, const QString& preview, const PageView& view,
                 const EmbeddedFace* embedded = nullptr);
// The same for a text `text_width` points wide (as FieldPreviews keeps it).
QRectF measured_box(const Field& field, double text_width, const PageView& view);

}  // namespace kakiro
