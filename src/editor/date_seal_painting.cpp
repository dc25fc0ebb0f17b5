/*
 * Lays out a field's date seal in points, then paints that stored layout into a box of any size.
 * The date is read from the clock during layout, so repainting the same picture never changes it.
 */
#include "editor/date_seal_painting.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include "engine/clock.h"
#include "engine/filling/date_seal.h"
#include "engine/filling/seal_date.h"
#include "engine/fonts/embedded_face.h"
#include "engine/records/field.h"

namespace kakiro {

DateSealPicture date_seal_picture(const Field& field, const EmbeddedFace* embedded) {
    const double diameter = field.w();
    const QString date = seal_date_text(clock::now().date(), field.date_seal().date_format);
    return {date_seal_layout(diameter, field.date_seal().top.value_or(QString()), date, field.date_seal().bottom, embedded),
            QColor(field.date_seal().colour), diameter};
}

void paint_date_seal(QPainter& painter, const QRectF& box, const DateSealPicture& seal, const EmbeddedFace* embedded) {
    const double diameter = seal.diameter;
    // Either division by zero or an empty drawing is avoided here, before save() needs a matching
    // restore().
    if (diameter <= 0 || box.width() <= 0) return;
    const DateSealLayout& layout = seal.layout;
    const QColor& ink = seal.ink;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // Width sets both axes, keeping the circle round: a 30 point seal in a 60 pixel box is
    // doubled.
    painter.scale(box.width() / diameter, box.width() / diameter);  // points from here on
    painter.setPen(QPen(ink, layout.line_width));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(layout.centre, layout.radius, layout.radius);
    painter.drawLine(layout.upper_from, layout.upper_to);
    painter.drawLine(layout.lower_from, layout.lower_to);
    for (const DateSealLayout::Text& text : layout.texts) {
        QFont font;
        if (embedded) font.setFamily(embedded->family());
        font.setPixelSize(std::max(1, int(std::lround(text.size * 4))));  // drawn at 4x, scaled down: sizes under a pixel
        const double natural = QFontMetricsF(font).horizontalAdvance(text.text) / 4;
        // Text without width would divide by zero below.
        if (natural <= 0) continue;
        painter.save();
        painter.translate(text.start);
        // Undoes the fourfold size and fits the width: natural 20 and width 15 give 0.1875, so 80
        // units drawn become 15.
        painter.scale(text.width / natural / 4, 0.25);
        painter.setFont(font);
        painter.drawText(QPointF(0, 0), text.text);
        painter.restore();
    }
    painter.restore();
}

}  // namespace kakiro
