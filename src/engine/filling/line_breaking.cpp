#include "engine/filling/line_breaking.h"

#include <QSet>

#include <vector>

namespace kakiro {
namespace {

// Characters a line may not start with, and ones it may not end with
// (all in the basic plane), looked up for every character of a text.
const QSet<char16_t>& not_first() {
    static const QSet<char16_t> set = [] {
        QSet<char16_t> chars;
        for (const QChar c : QStringLiteral("、。，．,.)）]］｝〕〉》」』】〙〗〟’”!?！？ー・:;：；…‥ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ々〻‐゠–〜～"))
            chars.insert(c.unicode());
        return chars;
    }();
    return set;
}

const QSet<char16_t>& not_last() {
    static const QSet<char16_t> set = [] {
        QSet<char16_t> chars;
        for (const QChar c : QStringLiteral("(（[［｛〔〈《「『【〘〖〝‘“")) chars.insert(c.unicode());
        return chars;
    }();
    return set;
}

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
        const QStringView unit = QStringView(line).mid(i, pair ? 2 : 1);
        if (pair) ++i;
        const bool closing = !pair && not_first().contains(c.unicode());
        if (closing && !parts.empty() && current.isEmpty()) {
            parts.back() += unit;
            continue;
        }
        const bool joins = !current.isEmpty() && ((latin_letter(c) && latin_letter(current.back())) ||
                                                  not_last().contains(current.back().unicode()) || closing);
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

}  // namespace

LineBreaker::LineBreaker(const QString& text, Measure measure) : measure_(std::move(measure)) {
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& line : plain.split(QLatin1Char('\n'))) {
        std::vector<Piece> paragraph;
        for (QString& text_of_piece : pieces(line)) {
            Piece piece{std::move(text_of_piece), {}, 0, 0};
            piece.word = piece.text.trimmed();
            piece.word_width = piece.word.isEmpty() ? 0 : measure_(piece.word);
            piece.width = piece.text.size() == piece.word.size() ? piece.word_width : measure_(piece.text);
            paragraph.push_back(std::move(piece));
        }
        paragraphs_.push_back(std::move(paragraph));
    }
}

// Widths add up: a line's is the sum of its pieces', each measured once,
// at 1 when the breaker's measure is in ems.
QStringList LineBreaker::lines(double width, double scale) const {
    QStringList lines;
    for (const std::vector<Piece>& paragraph : paragraphs_) {
        QStringList broken{QString()};
        double used = 0;
        for (const Piece& piece : paragraph) {
            if (piece.word.isEmpty()) {
                if (!broken.back().isEmpty()) {  // no line starts with a space
                    broken.back() += piece.text;
                    used += piece.width * scale;
                }
                continue;
            }
            if (used + piece.word_width * scale <= width) {
                broken.back() += piece.text;
                used += piece.width * scale;
                continue;
            }
            if (!broken.back().trimmed().isEmpty()) broken << QString();
            if (piece.word_width * scale <= width) {
                broken.back() = piece.text;
                used = piece.width * scale;
                continue;
            }
            const QStringList parts = cut(piece.word, width, [&](const QString& t) { return measure_(t) * scale; });
            broken.back() = parts.first();
            broken << parts.mid(1);
            used = measure_(parts.last()) * scale;
        }
        for (QString& l : broken) l = l.trimmed();
        lines << broken;
    }
    return lines;
}

int LineBreaker::count(double width, double scale) const {
    int total = 0;
    for (const std::vector<Piece>& paragraph : paragraphs_) {
        int lines = 1;
        double used = 0;
        bool empty = true;
        for (const Piece& piece : paragraph) {
            if (piece.word.isEmpty()) {
                if (!empty) used += piece.width * scale;
                continue;
            }
            if (used + piece.word_width * scale <= width) {
                used += piece.width * scale;
                empty = false;
                continue;
            }
            if (!empty) ++lines;
            empty = false;
            if (piece.word_width * scale <= width) {
                used = piece.width * scale;
                continue;
            }
            const QStringList parts = cut(piece.word, width, [&](const QString& t) { return measure_(t) * scale; });
            lines += int(parts.size()) - 1;
            used = measure_(parts.last()) * scale;
        }
        total += lines;
    }
    return total;
}

QStringList break_lines(const QString& text, double width, const std::function<double(const QString&)>& measure) {
    return LineBreaker(text, measure).lines(width, 1);
}

}  // namespace kakiro
