#include "shell/phrase_wrap.h"

#include <QStringList>

namespace kakiro {
namespace {

bool ends_phrase(QChar c) {
    return c == QChar(0x3002) || c == QChar(0x3001) || c == QChar(0xFF09) || c == QLatin1Char(' ');
}

QStringList phrases_of(const QString& text) {
    QStringList phrases;
    QString current;
    for (const QChar c : text) {
        current += c;
        if (ends_phrase(c)) {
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
