#include "shell/phrase_wrap.h"

#include <QStringList>

#include "engine/filling/line_breaking.h"

namespace kakiro {
namespace {

// What may not begin a line (行頭禁則): 。、）」 and their kin.
bool closes(QChar c) {
    return QStringLiteral("。、）」』】〕，．)").contains(c);
}

// A phrase ends after closing punctuation or a space, unless what follows
// may not begin a line (the fill's own 行頭禁則: 。、ゃー… stay with it). An
// opening 「（ is never last in a phrase, so no line ends with one (行末禁則).
bool ends_phrase(QChar c) {
    return closes(c) || c == QLatin1Char(' ');
}

QStringList phrases_of(const QString& text) {
    QStringList phrases;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        current += text[i];
        const bool held = i + 1 < text.size() && may_not_start_line(text[i + 1]);
        if (ends_phrase(text[i]) && !held) {
            phrases << current;
            current.clear();
        }
    }
    if (!current.isEmpty()) phrases << current;
    return phrases;
}

}  // namespace

QString wrap_at_phrases(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines;
    QString line;
    for (const QString& phrase : phrases_of(text)) {
        if (!line.isEmpty() && metrics.horizontalAdvance(line + phrase) > width) {
            lines << line;
            line.clear();
        }
        line += phrase;
    }
    if (!line.isEmpty()) lines << line;
    return lines.join(QLatin1Char('\n'));
}

}  // namespace kakiro
