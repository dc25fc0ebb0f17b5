/*
 * Splits text into runs of one font, measures them and writes them to a page. split_runs picks the
 * fonts and advance measures each run; placed_runs joins the two into offsets, which written_width
 * and insert_text_line share so that measured and written widths agree. The same embedded face
 * must be passed for splitting and measuring.
 */
#include "engine/filling/text_runs.h"

#include <QList>

#include <optional>

#include "engine/fonts/embedded_face.h"
#include "engine/pdf/fonts.h"

namespace kakiro {
namespace {

pdf::TextFont font_for(char32_t c, const EmbeddedFace* embedded) {
    // The embedded face comes first, so ASCII also goes to it when it has the glyph.
    if (embedded && embedded->glyph(c)) return pdf::TextFont::Embedded;
    return c < 128 ? pdf::TextFont::Helvetica : pdf::TextFont::Japanese;
}

double advance(const TextRun& run, double fontsize, const EmbeddedFace* embedded) {
    switch (run.font) {
    case pdf::TextFont::Helvetica:
        return pdf::helvetica_width(run.text, fontsize);
    case pdf::TextFont::Embedded:
        // No null check is needed: font_for hands out Embedded only when a face was given.
        return embedded->width(run.text, fontsize);
    case pdf::TextFont::Japanese:
        break;
    }
    // Code points are counted, not UTF-16 units, so a surrogate pair advances one em.
    return static_cast<double>(run.text.toUcs4().size()) * fontsize;
}

}  // namespace

std::vector<TextRun> split_runs(const QString& text, const EmbeddedFace* embedded) {
    std::vector<TextRun> runs;
    qsizetype start = 0;
    std::optional<pdf::TextFont> current;
    for (qsizetype at = 0; at < text.size();) {
        // A pair moves as one character, so a run cannot split it; a lone surrogate is treated as
        // a character of its own.
        const bool pair = text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text[at], text[at + 1]) : text[at].unicode();
        const pdf::TextFont font = font_for(c, embedded);
        // A font change closes the run before this character: "A1あ" without a face gives "A1" in
        // Helvetica and "あ" in the Japanese font.
        if (current && *current != font) {
            runs.push_back({text.mid(start, at - start), *current});
            start = at;
        }
        current = font;
        at += pair ? 2 : 1;
    }
    // The font is unset only for empty text, which therefore yields no runs.
    if (current) runs.push_back({text.mid(start), *current});
    return runs;
}

double insert_text_autofont(pdf::PageWriter& page, QPointF at, const QString& text, double fontsize,
                            const EmbeddedFace* embedded) {
    return at.x() + insert_inked_text(page, at, QPointF(), text, fontsize, embedded, {});
}

double insert_inked_text(pdf::PageWriter& page, QPointF at, QPointF offset, const QString& text, double fontsize,
                         const EmbeddedFace* embedded, const pdf::TextInk& ink) {
    double pen = 0;
    for (const TextRun& run : split_runs(text, embedded)) {
        page.add_text(at, offset + QPointF(pen, 0), run.text, run.font, fontsize, ink);
        // The pen moves by the stretched advance, so the next run starts where this one ends on
        // paper.
        pen += advance(run, fontsize, embedded) * ink.stretch;
    }
    return pen;
}

double insert_text_line(pdf::PageWriter& page, QPointF at, QPointF offset, const QString& text, double fontsize,
                        const EmbeddedFace* embedded) {
    std::vector<pdf::PageWriter::TextPiece> pieces;
    double end = 0;
    // The loop variable is not const so that each run's text can be moved out of the temporary
    // list.
    for (PlacedRun& placed : placed_runs(text, fontsize, embedded)) {
        pieces.push_back({std::move(placed.run.text), placed.run.font, placed.offset});
        end = placed.offset + placed.advance;
    }
    page.add_text_line(at, offset, pieces, fontsize);
    return end;
}

std::vector<PlacedRun> placed_runs(const QString& text, double fontsize, const EmbeddedFace* embedded) {
    std::vector<PlacedRun> placed;
    double pen = 0;
    for (TextRun& run : split_runs(text, embedded)) {
        // The width must be taken before the run is moved away on the next line.
        const double width = advance(run, fontsize, embedded);
        placed.push_back({std::move(run), pen, width});
        pen += width;
    }
    return placed;
}

double em_width(QStringView text, const EmbeddedFace* embedded) {
    if (embedded) return written_width(text.toString(), 1, embedded);
    double ems = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 128) {
            // Must agree with split_runs and advance without a face: "Aあ" measures the Helvetica
            // width of A plus 1.
            ems += pdf::helvetica_width(QStringView(text).mid(i, 1), 1);
            continue;
        }
        // Steps over the low half so that the pair counts once.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        ems += 1;  // the Japanese font: one em a character
    }
    return ems;
}

double written_width(const QString& text, double fontsize, const EmbeddedFace* embedded) {
    const std::vector<PlacedRun> placed = placed_runs(text, fontsize, embedded);
    return placed.empty() ? 0 : placed.back().offset + placed.back().advance;
}

}  // namespace kakiro
