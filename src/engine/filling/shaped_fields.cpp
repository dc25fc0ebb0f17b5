/*
 * Lays out and draws the fields that follow the paper form: text fitted to a box or spread over
 * cells, check marks, and ellipses around chosen options. For text, boxed_text only works out
 * positions; write_boxed_text then writes them and turns overflow and dropped characters into
 * warnings. Check marks are split the same way, with check_mark_strokes giving the geometry that
 * write_check_mark passes to the page writer. Choices are matched to option positions before
 * anything is drawn, so a value with one unknown part leaves the page untouched.
 */
#include "engine/filling/shaped_fields.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

#include "engine/filling/box_layout.h"
#include "engine/filling/date_seal.h"
#include "engine/filling/form_filling.h"
#include "engine/filling/text_runs.h"
#include "engine/records/field.h"

namespace kakiro {
namespace {

BoxStyle style_of(const Field& field) {
    BoxStyle style;
    style.size = field.fontsize();
    style.min_size = std::clamp(field.layout().min_size, 1.0, style.size);
    style.align = field.layout().align;
    style.valign = field.layout().valign;
    // A spacing outside 0.5 to 5 is pulled to the nearer end, so 0 is laid out as 0.5.
    style.line_spacing = std::clamp(field.layout().line_spacing, 0.5, 5.0);
    return style;
}

// How many cells the fill writes in: one at least.
int cell_count(const Field& field) {
    // An unset, zero or negative count becomes 1, which also keeps the division by the count in
    // cells_text valid.
    return std::max(1, int(field.layout().cells.value_or(1)));
}

BoxedText cells_text(const Field& field, QSizeF box, const QString& text, const EmbeddedFace* embedded) {
    const int cells = cell_count(field);
    const bool right = field.layout().align == 2;
    const CellRow row = lay_out_cells(text, cells, right, field.layout().digits_only);
    const double cell = box.width() / cells;
    // The tightest limit wins and holds for the whole row. In a box 100 wide and 12 high with 5
    // cells, a 20 point font is limited to 18 by the cell and to 10.2 by the height, so 10.2 is
    // used.
    const double size = std::min({field.fontsize(), cell * 0.9, box.height() * 0.85});
    BoxedText placed;
    placed.dropped_cells = row.dropped;
    for (const CellChar& c : row.chars) {
        const double width = written_width(c.text, size, embedded);
        // Centres the character in its own cell: with cells 20 wide, a character 10 wide in cell 2
        // starts at 40 + 5 = 45. The baseline lies below the middle of the box by a share of the
        // size, so it moves with the size chosen above.
        placed.lines.push_back({c.text, QPointF(cell * c.cell + (cell - width) / 2, box.height() / 2 + size * CENTRED_BASELINE_DROP_EM), size});
    }
    return placed;
}

}  // namespace

BoxedText boxed_text(const Field& field, QSizeF box, const QString& text, const EmbeddedFace* embedded) {
    if (field.layout().in_cells) return cells_text(field, box, text, embedded);
    // An embedded font shapes each piece it measures: each is measured once.
    QHash<QString, double> ems;
    // Widths are cached in ems, not points, so a piece tried at 12 and then at 10 points is
    // measured once and multiplied twice. The cache lasts for one call, so widths of different
    // fonts cannot mix.
    const auto measure = [embedded, &ems](QStringView piece, double size) {
        if (!embedded) return em_width(piece, nullptr) * size;
        const QString key = piece.toString();
        auto known = ems.find(key);
        if (known == ems.end()) known = ems.insert(key, em_width(piece, embedded));
        return *known * size;
    };
    const BoxLayout layout = lay_out_in_box(text, box, style_of(field), measure);
    BoxedText placed;
    placed.overflow_line = layout.overflow_line;
    for (const LaidLine& line : layout.lines) placed.lines.push_back({line.text, line.origin, layout.size});
    return placed;
}

void write_boxed_text(pdf::PageWriter& writer, QPointF anchor, QSizeF box, const Field& field, const QString& text,
                      const EmbeddedFace* embedded, QStringList& warnings) {
    const BoxedText placed = boxed_text(field, box, text, embedded);
    for (const PlacedLine& line : placed.lines) insert_text_line(writer, anchor, line.origin, line.text, line.size, embedded);
    // The lines are already on the page here, so an overflow is reported without holding any of
    // them back.
    if (placed.overflow_line)
        warnings << QStringLiteral("記入欄「%1」の文字が枠に収まりません（%2 行目）").arg(field.title()).arg(*placed.overflow_line);
    if (placed.dropped_cells > 0)
        warnings << QStringLiteral("記入欄「%1」のマス目は %2 マスのため、「%3」のうち %4 文字を書けません")
                        .arg(field.title())
                        .arg(cell_count(field))
                        .arg(text)
                        .arg(placed.dropped_cells);
}

std::vector<MarkStroke> check_mark_strokes(const QString& mark, QSizeF box) {
    using Kind = MarkStroke::Kind;
    const double side = std::min(box.width(), box.height());
    const QPointF m(box.width() / 2, box.height() / 2);
    // Places a point relative to the centre in fractions of the shorter side, so a mark keeps its
    // proportions in an oblong box. For a box 20 by 10, at(-0.35, -0.35) is (10 - 3.5, 5 - 3.5) =
    // (6.5, 1.5).
    const auto at = [&m, side](double x, double y) { return m + QPointF(side * x, side * y); };
    if (mark == QStringLiteral("×")) return {{Kind::Line, at(-0.35, -0.35), at(0.35, 0.35)}, {Kind::Line, at(-0.35, 0.35), at(0.35, -0.35)}};
    if (mark == QStringLiteral("■")) return {{Kind::Square, at(-0.35, -0.35), at(0.35, 0.35)}};
    if (mark == QStringLiteral("●")) return {{Kind::Disc, m, QPointF(side * 0.35, 0)}};
    if (mark == QStringLiteral("レ")) return {{Kind::Line, at(-0.3, -0.1), at(-0.1, 0.3)}, {Kind::Line, at(-0.1, 0.3), at(0.35, -0.35)}};
    // Any mark not matched above, an empty one included, is drawn as this tick.
    return {{Kind::Line, at(-0.32, 0), at(-0.08, 0.28)}, {Kind::Line, at(-0.08, 0.28), at(0.34, -0.32)}};  // ✓
}

// Keeps two outcomes apart: an empty list means that nothing was chosen, an absent one that some
// part matched no option. write_choice_mark warns only for the second.
std::optional<std::vector<int>> circled_options(const Field& field, const QString& value) {
    const std::vector<MarkOption> options = field.marks().options;
    // NFKC makes full-width and half-width forms equal, so a value "Ａ" matches an option "A".
    const auto comparable = [](const QString& text) { return text.normalized(QString::NormalizationForm_KC).trimmed(); };
    static const QRegularExpression separators(QStringLiteral("[、,，]"));
    std::vector<int> chosen;
    for (const QString& part : value.split(separators, Qt::SkipEmptyParts)) {
        // A part of spaces alone is no choice, so "A, ,B" names two options and is not refused for
        // its middle part.
        if (comparable(part).isEmpty()) continue;
        // When two options compare equal, the first one is taken.
        const auto found = std::find_if(options.begin(), options.end(),
                                        [&](const MarkOption& option) { return comparable(option.text) == comparable(part); });
        if (found == options.end()) return std::nullopt;
        // Positions follow the order of the value, not of the options: with options A and B, "B,A"
        // gives 1, 0.
        chosen.push_back(int(found - options.begin()));
    }
    return chosen;
}

bool write_check_mark(pdf::PageWriter& writer, QPointF anchor, QSizeF box, const Field& field, const QString& value,
                      QStringList& warnings) {
    // Three outcomes: on, off, and absent for a value that is neither. Only the last one warns,
    // though both of the others than on return false.
    const std::optional<bool> on = ticks(value, field.marks().on_words);
    if (!on) {
        warnings << QStringLiteral("記入欄「%1」の値「%2」はチェックの有無として読めません（はい / いいえ、有 / 無、✓、済、1 / 0 など）")
                        .arg(field.title(), value);
        return false;
    }
    if (!*on) return false;  // off: nothing drawn, as a blank text
    const pdf::Rgb ink{};
    for (const MarkStroke& stroke : check_mark_strokes(field.marks().mark, box)) {
        switch (stroke.kind) {
        case MarkStroke::Kind::Line:
            writer.add_line(anchor, stroke.a, stroke.b, MARK_STROKE, ink);
            break;
        case MarkStroke::Kind::Square:
            writer.add_rectangle(anchor, QRectF(stroke.a, stroke.b), ink, {}, 0);
            break;
        case MarkStroke::Kind::Disc:  // a ring as wide as its radius fills the disc
            // For a disc of radius 4 the circle has radius 2 and a stroke 4 wide, which covers
            // every distance from 0 to 4.
            writer.add_circle(anchor, stroke.a, stroke.b.x() / 2, stroke.b.x(), ink);
            break;
        }
    }
    return true;
}

bool write_choice_mark(pdf::PageWriter& writer, const Field& field, const QString& value, QStringList& warnings) {
    const std::vector<MarkOption> options = field.marks().options;
    const std::optional<std::vector<int>> chosen = circled_options(field, value);
    if (!chosen) {
        QStringList names;
        for (const MarkOption& option : options) names << option.text;
        warnings << QStringLiteral("記入欄「%1」に「%2」は選べません（選べる値: %3）")
                        .arg(field.title(), value, names.join(QStringLiteral("、")));
        return false;
    }
    if (chosen->empty()) return false;  // nothing chosen: nothing drawn, as a blank text
    const pdf::Rgb ink = seal_rgb(field.marks().colour);
    // The positions are valid here because circled_options searched the same option list of the
    // same field.
    for (int i : *chosen) {
        const QRectF& box = options.at(size_t(i)).box;
        // An option without a box is skipped with a warning, while the others chosen still get
        // their ellipses. The result stays true, since the value itself was understood.
        if (box.isNull()) {
            warnings << QStringLiteral("記入欄「%1」の選択肢「%2」は囲む位置が決まっていないため、○を書けません")
                            .arg(field.title(), options.at(size_t(i)).text);
            continue;
        }
        // Each option is a place on the page, not a box from the field's corner.
        writer.add_ellipse_in(box, MARK_STROKE, ink);
    }
    return true;
}

}  // namespace kakiro
