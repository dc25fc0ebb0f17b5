#include "engine/filling/line_breaking.h"

#include <bitset>
#include <vector>

namespace kakiro {
namespace {

// Characters a line may not start with, and ones it may not end with
// (all in the basic plane), looked up for every character of a text.
using CharSet = std::bitset<65536>;

CharSet set_of(const QString& chars) {
    CharSet set;
    for (const QChar c : chars) set.set(c.unicode());
    return set;
}

const CharSet& not_first() {
    static const CharSet set = set_of(
        QStringLiteral("、。，．,.)）]］｝〕〉》」』】〙〗〟’”!?！？ー・:;：；…‥ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ々〻‐゠–〜～"));
    return set;
}

const CharSet& not_last() {
    static const CharSet set = set_of(QStringLiteral("(（[［｛〔〈《「『【〘〖〝‘“"));
    return set;
}

bool latin_letter(QChar c) {
    return c.unicode() < 128 && !c.isSpace();
}

// Pieces that stay together on a line: a Latin word, a space, or one
// other character with the marks that cling to it; each as where it
// starts in the line and how long it is.
struct Span {
    qsizetype start = 0;
    qsizetype length = 0;
};

std::vector<Span> pieces(QStringView line) {
    std::vector<Span> parts;
    Span current;
    const auto flush = [&](qsizetype next) {
        if (current.length > 0) parts.push_back(current);
        current = {next, 0};
    };
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        const bool pair = c.isHighSurrogate() && i + 1 < line.size();
        const qsizetype unit = pair ? 2 : 1;
        const bool closing = !pair && not_first().test(c.unicode());
        if (closing && !parts.empty() && current.length == 0) {
            parts.back().length += unit;  // it follows that piece directly
            current.start = i + unit;
            continue;
        }
        const QChar last = current.length > 0 ? line[current.start + current.length - 1] : QChar();
        const bool joins = current.length > 0 && ((latin_letter(c) && latin_letter(last)) || not_last().test(last.unicode()) || closing);
        if (!joins) flush(i);
        current.length += unit;
        if (pair) ++i;
        if (c.isSpace()) flush(i + 1);
    }
    flush(line.size());
    return parts;
}

}  // namespace

QString one_line(const QString& text) {
    QString line = text;
    return line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

bool may_not_start_line(QChar c) {
    return not_first().test(c.unicode());
}

bool may_not_end_line(QChar c) {
    return not_last().test(c.unicode());
}

LineBreaker::LineBreaker(const QString& text, Measure measure) : measure_(std::move(measure)) {
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& line : plain.split(QLatin1Char('\n'))) {
        Paragraph paragraph{line, {}};
        paragraph.pieces.reserve(size_t(line.size()));
        const QStringView view(paragraph.text);
        for (const Span& span : pieces(view)) {
            Piece piece{span.start, span.length, span.start, span.length, 0, 0};
            while (piece.word_length > 0 && view[piece.word_start].isSpace()) ++piece.word_start, --piece.word_length;
            while (piece.word_length > 0 && view[piece.word_start + piece.word_length - 1].isSpace()) --piece.word_length;
            piece.word_width = piece.word_length == 0 ? 0 : measure_(view.mid(piece.word_start, piece.word_length));
            piece.width = piece.length == piece.word_length ? piece.word_width : measure_(view.mid(piece.start, piece.length));
            paragraph.pieces.push_back(piece);
        }
        paragraphs_.push_back(std::move(paragraph));
    }
}

// Widths add up: a line's is the sum of its pieces', each measured once,
// at 1 when the breaker's measure is in ems. A word wider than the box is
// cut where it must be, between characters.
template <typename Take>
void LineBreaker::walk(double width, double scale, Take&& take) const {
    for (size_t p = 0; p < paragraphs_.size(); ++p) {
        const QStringView text(paragraphs_[p].text);
        LineSpan line{p, 0, 0};
        bool empty = true;  // the line holds no word yet
        double used = 0;
        for (const Piece& piece : paragraphs_[p].pieces) {
            if (piece.word_length == 0) {
                if (!empty) used += piece.width * scale;  // no line starts with a space
                if (!empty) line.end = piece.start + piece.length;
                continue;
            }
            if (!empty && used + piece.word_width * scale > width) {
                take(line);
                line = {p, piece.start, piece.start};
                empty = true;
                used = 0;
            }
            if (empty) line.start = piece.word_start;
            empty = false;
            if (used + piece.word_width * scale <= width || piece.word_width * scale <= width) {
                used += piece.width * scale;
                line.end = piece.start + piece.length;
                continue;
            }
            // Too wide for any line: as many characters on each as fit.
            qsizetype from = piece.word_start;
            const qsizetype word_end = piece.word_start + piece.word_length;
            for (qsizetype i = from; i < word_end;) {
                const qsizetype unit = text[i].isHighSurrogate() && i + 1 < word_end ? 2 : 1;
                if (i > from && measure_(text.mid(from, i + unit - from)) * scale > width) {
                    line.end = i;
                    take(line);
                    line = {p, i, i};
                    from = i;
                }
                i += unit;
            }
            line.end = piece.start + piece.length;
            used = measure_(text.mid(from, word_end - from)) * scale;
        }
        take(line);
    }
}

QStringList LineBreaker::lines(double width, double scale) const {
    QStringList lines;
    walk(width, scale, [&](const LineSpan& span) {
        lines << QStringView(paragraphs_[span.paragraph].text).mid(span.start, span.end - span.start).trimmed().toString();
    });
    return lines;
}

int LineBreaker::count(double width, double scale) const {
    int lines = 0;
    walk(width, scale, [&lines](const LineSpan&) { ++lines; });
    return lines;
}

}  // namespace kakiro
