#include "engine/filling/date_seal.h"

#include <algorithm>
#include <cmath>

#include "engine/filling/text_runs.h"

namespace kakiro {
namespace {

// Proportions of a real data seal: the stroke a thirtieth of the diameter,
// the middle band three fifths of the inner radius high.
constexpr double STROKE = 0.035;
constexpr double HALF_BAND = 0.30;
constexpr double DATE_HEIGHT = 0.75;   // of the middle band
constexpr double OUTER_HEIGHT = 0.5;   // of an outer band
constexpr double MARGIN = 0.9;         // of the room across, left to a text
constexpr double DESCENT = 0.12;       // of a size, below the baseline

// Half the chord of a circle of `radius` at `y` from its centre.
double half_chord(double radius, double y) {
    return std::sqrt(std::max(0.0, radius * radius - y * y));
}

// A text centred across at `baseline`, condensed to fit `room` points.
DateSealLayout::Text fitted(const QString& text, double size, double baseline, double room, QPointF centre,
                            const EmbeddedFace* embedded) {
    const double natural = written_width(text, size, embedded);
    const double stretch = natural > room && natural > 0 ? room / natural : 1.0;
    const double width = natural * stretch;
    return {text, QPointF(centre.x() - width / 2, centre.y() + baseline), size, stretch, width};
}

}  // namespace

DateSealLayout date_seal_layout(double diameter, const QString& top, const QString& date, const QString& bottom,
                                const EmbeddedFace* embedded) {
    DateSealLayout layout;
    const double r = diameter / 2;
    layout.line_width = diameter * STROKE;
    layout.centre = QPointF(r, r);
    layout.radius = r - layout.line_width / 2;
    const double inner = r - layout.line_width;
    const double h = inner * HALF_BAND;
    const double across = half_chord(layout.radius, h);
    layout.upper_from = layout.centre + QPointF(-across, -h);
    layout.upper_to = layout.centre + QPointF(across, -h);
    layout.lower_from = layout.centre + QPointF(-across, h);
    layout.lower_to = layout.centre + QPointF(across, h);

    // An outer band's text: its edge nearer the rim is where it is narrowest.
    const double band = inner - h;
    const double outer_size = band * OUTER_HEIGHT;
    const double gap = band * DESCENT;
    if (!top.isEmpty()) {
        const double lowest = -h - gap;
        const double highest = lowest - outer_size;
        layout.texts.push_back(fitted(top, outer_size, lowest - DESCENT * outer_size,
                                      2 * half_chord(inner, highest) * MARGIN, layout.centre, embedded));
    }
    if (!date.isEmpty()) {
        const double size = 2 * h * DATE_HEIGHT;
        // Figures stand about 0.7 em high: centred on the middle line.
        layout.texts.push_back(fitted(date, size, size * 0.35, 2 * half_chord(inner, h) * MARGIN, layout.centre, embedded));
    }
    if (!bottom.isEmpty()) {
        const double highest = h + gap;
        const double lowest = highest + outer_size;
        layout.texts.push_back(fitted(bottom, outer_size, lowest - DESCENT * outer_size,
                                      2 * half_chord(inner, lowest) * MARGIN, layout.centre, embedded));
    }
    return layout;
}

pdf::Rgb seal_rgb(const QString& hex) {
    bool ok = false;
    const uint value = hex.mid(1).toUInt(&ok, 16);
    if (!ok || hex.size() != 7) return {};
    return {double((value >> 16) & 0xff) / 255, double((value >> 8) & 0xff) / 255, double(value & 0xff) / 255};
}

void draw_date_seal(pdf::PageWriter& page, QPointF anchor, const DateSealLayout& layout, pdf::Rgb colour,
                    const EmbeddedFace* embedded) {
    page.add_circle(anchor, layout.centre, layout.radius, layout.line_width, colour);
    page.add_line(anchor, layout.upper_from, layout.upper_to, layout.line_width, colour);
    page.add_line(anchor, layout.lower_from, layout.lower_to, layout.line_width, colour);
    for (const DateSealLayout::Text& text : layout.texts)
        insert_inked_text(page, anchor, text.start, text.text, text.size, embedded, {colour, text.stretch});
}

}  // namespace kakiro
