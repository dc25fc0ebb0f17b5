#pragma once

#include <QRectF>

#include "engine/records/field.h"

class QPainter;

namespace kakiro {

class EmbeddedFace;

// Paints a dated seal into the square `box` as the fill draws it: the same
// layout in the seal's ink, today's date (the run's, when a run writes it),
// each text condensed to the width it is written at.
void paint_date_seal(QPainter& painter, const QRectF& box, const Field& field, const EmbeddedFace* embedded);

}  // namespace kakiro
