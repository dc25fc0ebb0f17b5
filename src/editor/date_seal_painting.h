#pragma once

#include <QColor>
#include <QRectF>

#include "engine/filling/date_seal.h"

#include "engine/records/field.h"

class QPainter;

namespace kakiro {

class EmbeddedFace;

// A dated seal laid out as the fill draws it: the same layout in the
// seal's ink, today's date (the run's, when a run writes it). Laid out once
// when the field is drawn, not on every paint.
struct DateSealPicture {
    DateSealLayout layout;
    QColor ink;
    double diameter = 0;  // points
};
DateSealPicture date_seal_picture(const Field& field, const EmbeddedFace* embedded);

// Paints the seal into the square `box`, each text condensed to the width
// it is written at.
void paint_date_seal(QPainter& painter, const QRectF& box, const DateSealPicture& seal, const EmbeddedFace* embedded);

}  // namespace kakiro
