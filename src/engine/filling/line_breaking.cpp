#include "engine/filling/line_breaking.h"

#include <vector>

namespace kakiro {
namespace {

// Characters a line may not start with, and ones it may not end with.
const QString NOT_FIRST = QStringLiteral("、。，．,.)）]］｝〕〉》」』】〙〗〟’”!?！？ー・:;：；ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ々〻‐゠–〜～");
const QString NOT_LAST = QStringLiteral("(（[［｛〔〈《「『【〘〖〝‘“");

bool latin_letter(QChar c) {
    return c.unicode() < 128 && !c.isSpace();
}

// Pieces that stay together on a line: a Latin word, a space, or one
// other character with the marks that cling to it.
std::vector<QString> pieces(const QString& line) {
    std::vector<QString> parts;
    QString current;
    const auto flush = [&] {
        if (!current.isEmpty()) parts.push_back(current);
        current.clear();
    };
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        const bool pair = c.isHighSurrogate() && i + 1 < line.size();
        const QString unit = pair ? line.mid(i, 2) : QString(c);
        if (pair) ++i;
        if (NOT_FIRST.contains(unit) && !parts.empty() && current.isEmpty()) {
            parts.back() += unit;
            continue;
        }
        const bool joins = !current.isEmpty() && ((latin_letter(c) && latin_letter(current.back())) ||
                                                  NOT_LAST.contains(current.right(1)) || NOT_FIRST.contains(unit));
        if (!joins) flush();
        current += unit;
        if (c.isSpace()) flush();
    }
    flush();
    return parts;
}

// A piece wider than the box, cut where it must be.
QStringList cut(const QString& piece, double width, const std::function<double(const QString&)>& measure) {
    QStringList lines{QString()};
    for (const char32_t c : piece.toUcs4()) {
        const QString unit = QString::fromUcs4(&c, 1);
        if (!lines.back().isEmpty() && measure(lines.back() + unit) > width) lines << QString();
        lines.back() += unit;
    }
    return lines;
}

QStringList break_line(const QString& line, double width, const std::function<double(const QString&)>& measure) {
    QStringList lines{QString()};
    for (const QString& piece : pieces(line)) {
        const QString word = piece.trimmed();
        if (word.isEmpty()) {
            if (!lines.back().isEmpty()) lines.back() += piece;  // no line starts with a space
            continue;
        }
        if (measure(lines.back() + word) <= width) {
            lines.back() += piece;
            continue;
        }
        if (!lines.back().trimmed().isEmpty()) lines << QString();
        const QStringList parts = measure(word) > width ? cut(word, width, measure) : QStringList{piece};
        lines.back() = parts.first();
        lines << parts.mid(1);
    }
    for (QString& l : lines) l = l.trimmed();
    return lines;
}

}  // namespace

QStringList break_lines(const QString& text, double width, const std::function<double(const QString&)>& measure) {
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines;
    for (const QString& line : plain.split(QLatin1Char('\n'))) lines << break_line(line, width, measure);
    return lines;
}

}  // namespace kakiro
