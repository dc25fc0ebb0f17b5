#include "engine/filling/text_runs.h"

#include <QList>

#include "engine/fonts/embedded_face.h"
#include "engine/pdf/fonts.h"

namespace kakiro {
namespace {

pdf::TextFont font_for(char32_t c, const EmbeddedFace* embedded) {
    if (embedded && embedded->glyph(c)) return pdf::TextFont::Embedded;
    return c < 128 ? pdf::TextFont::Helvetica : pdf::TextFont::Japanese;
}

double advance(const TextRun& run, double fontsize, const EmbeddedFace* embedded) {
    switch (run.font) {
    case pdf::TextFont::Helvetica:
        return pdf::helvetica_width(run.text, fontsize);
    case pdf::TextFont::Embedded:
        return embedded->width(run.text, fontsize);
    case pdf::TextFont::Japanese:
        break;
    }
    return static_cast<double>(run.text.toUcs4().size()) * fontsize;
}

}  // namespace

std::vector<TextRun> split_runs(const QString& text, const EmbeddedFace* embedded) {
    std::vector<TextRun> runs;
    for (const char32_t c : text.toUcs4()) {
        const pdf::TextFont font = font_for(c, embedded);
        if (runs.empty() || runs.back().font != font) runs.push_back({QString(), font});
        runs.back().text += QString::fromUcs4(&c, 1);
    }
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
        pen += advance(run, fontsize, embedded) * ink.stretch;
    }
    return pen;
}

double written_width(const QString& text, double fontsize, const EmbeddedFace* embedded) {
    double width = 0;
    for (const TextRun& run : split_runs(text, embedded)) width += advance(run, fontsize, embedded);
    return width;
}

}  // namespace kakiro
