/*
 * Paints check marks, option ellipses and boxed text at `zoom` pixels a point. Marks and text come
 * from layouts in points, scaled here and shifted to the box's corner. Each painter call saves and
 * restores the painter's state, so callers keep their own pen and font.
 */
#include "editor/mark_painting.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include "engine/filling/shaped_fields.h"
#include "engine/fonts/embedded_face.h"
#include "engine/records/field.h"
#include "shell/colours.h"

namespace kakiro {

void paint_check_mark(QPainter& painter, const QRectF& box, const QString& mark, double zoom) {
    painter.save();
    painter.setPen(QPen(Qt::black, MARK_STROKE * zoom, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::black);
    // The layout wants points: a 24 pixel box at zoom 2 is laid out as 12.
    for (const MarkStroke& stroke : check_mark_strokes(mark, box.size() / zoom)) {
        const QPointF a = box.topLeft() + stroke.a * zoom;
        const QPointF b = box.topLeft() + stroke.b * zoom;
        switch (stroke.kind) {
        case MarkStroke::Kind::Line:
            painter.drawLine(a, b);
            break;
        case MarkStroke::Kind::Square:
            painter.fillRect(QRectF(a, b), Qt::black);
            break;
        case MarkStroke::Kind::Disc:
            // `a` is the centre and `b.x()` the radius; a pen would widen the disc by half its
            // stroke.
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(a, stroke.b.x() * zoom, stroke.b.x() * zoom);
            break;
        }
    }
    painter.restore();
}

void paint_option_ellipse(QPainter& painter, const QRectF& box, const QString& ink, double zoom, bool circled) {
    painter.save();
    QPen pen(circled ? QColor(ink) : colour::GRAY70, circled ? MARK_STROKE * zoom : 1);
    if (!circled) pen.setDashPattern({2, 2});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box);
    painter.restore();
}

void paint_boxed_text(QPainter& painter, QPointF corner, const Field& field, const QString& text, double zoom,
                      const EmbeddedFace* embedded) {
    const std::optional<QRectF> box = field.box();
    if (!box) return;
    painter.save();
    painter.setPen(Qt::black);
    QFont font;
    if (embedded) font.setFamily(embedded->family());
    for (const PlacedLine& line : boxed_text(field, box->size(), text, embedded).lines) {
        // Cut to whole pixels: 10.5 points at zoom 1.5 gives 15. Qt refuses a pixel size of 0,
        // hence the floor of 1.
        font.setPixelSize(std::max(1, int(line.size * zoom)));
        painter.setFont(font);
        painter.drawText(corner + line.origin * zoom, line.text);
    }
    painter.restore();
}

}  // namespace kakiro
