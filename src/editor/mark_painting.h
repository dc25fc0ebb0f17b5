#pragma once

#include <QRectF>
#include <QString>

#include "engine/records/field.h"

class QPainter;

namespace kakiro {

class EmbeddedFace;

// The shaped fields painted as the fill writes them, `zoom` pixels a point,
// from the fill's own layouts: the editor's canvas and the field dialog's
// preview paint the same.

// A check mark's strokes in `box`.
void paint_check_mark(QPainter& painter, const QRectF& box, const QString& mark, double zoom);

// A choice option's ellipse about `box`: in the field's ink as written
// when it is circled, else a dotted grey outline where it would go.
void paint_option_ellipse(QPainter& painter, const QRectF& box, const QString& ink, double zoom, bool circled);

// A text laid out in the field's box whose top-left corner is `corner`.
void paint_boxed_text(QPainter& painter, QPointF corner, const Field& field, const QString& text, double zoom,
                      const EmbeddedFace* embedded);

}  // namespace kakiro
