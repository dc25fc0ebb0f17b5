#pragma once

#include <QPointF>
#include <QString>

#include <vector>

#include "engine/pdf/page_writer.h"

namespace kakiro {

class EmbeddedFace;

// Where the parts of a dated seal go, in points from the top-left corner of
// its square box (x right, y down on the shown page): a circle, two lines
// that divide it into three bands, the top and bottom texts in their bands
// and the date in the middle one. Each text is condensed when it is too
// wide for its band, so nothing spills out of the circle.
struct DateSealLayout {
    QPointF centre;
    double radius = 0;      // of the circle's stroke
    double line_width = 0;  // of the circle and the lines
    QPointF upper_from, upper_to, lower_from, lower_to;
    struct Text {
        QString text;
        QPointF start;  // the left end of its baseline
        double size = 0;
        double stretch = 1;
        double width = 0;  // as written, stretch included
    };
    std::vector<Text> texts;  // top, date, bottom; empty ones left out
};

// `embedded`: the texts are measured in that font (the template embeds it).
DateSealLayout date_seal_layout(double diameter, const QString& top, const QString& date, const QString& bottom,
                                const EmbeddedFace* embedded);

// A "#RRGGBB" colour as PDF takes it.
pdf::Rgb seal_rgb(const QString& hex);

// Draws the seal with its box's top-left corner at `anchor` (page coordinates).
void draw_date_seal(pdf::PageWriter& page, QPointF anchor, const DateSealLayout& layout, pdf::Rgb colour,
                    const EmbeddedFace* embedded);

}  // namespace kakiro
