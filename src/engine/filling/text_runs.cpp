#include "engine/filling/text_runs.h"

#include <QList>

#include "engine/pdf/fonts.h"

namespace kakiro {

std::vector<TextRun> split_runs(const QString& text) {
    std::vector<TextRun> runs;
    for (const char32_t c : text.toUcs4()) {
        const bool ascii = c < 128;
        if (runs.empty() || runs.back().ascii != ascii) runs.push_back({QString(), ascii});
        runs.back().text += QString::fromUcs4(&c, 1);
    }
    return runs;
}

namespace {

double advance(const TextRun& run, double fontsize) {
    return run.ascii ? pdf::helvetica_width(run.text, fontsize) : static_cast<double>(run.text.toUcs4().size()) * fontsize;
}

}  // namespace

double insert_text_autofont(pdf::PageWriter& page, QPointF at, const QString& text, double fontsize) {
    double pen = 0;
    for (const TextRun& run : split_runs(text)) {
        page.add_text(at, pen, run.text, run.ascii ? pdf::TextFont::Helvetica : pdf::TextFont::Japanese, fontsize);
        pen += advance(run, fontsize);
    }
    return at.x() + pen;
}

double written_width(const QString& text, double fontsize) {
    double width = 0;
    for (const TextRun& run : split_runs(text)) width += advance(run, fontsize);
    return width;
}

}  // namespace kakiro
