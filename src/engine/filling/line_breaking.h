#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <vector>

namespace kakiro {

// A value's lines side by side, each line break (CR LF, CR or LF) a space:
// how a one-line field writes a cell that holds several lines.
QString one_line(const QString& text);

// Whether a character may not begin a line (、。」ゃー… 行頭禁則) or may
// not end one (「（… 行末禁則). The editor's notes keep the same two rules.
bool may_not_start_line(QChar c);
bool may_not_end_line(QChar c);

// The lines a text takes in a box when `measure` gives a piece's width:
// its own line breaks kept, Latin words kept whole where they fit,
// Japanese broken between any two characters but against those two rules.
// The text is split into the pieces that stay together, and each is
// measured once: widths grow with the size, so a text measured in ems is
// broken at any size by scaling them.
class LineBreaker {
public:
    using Measure = std::function<double(QStringView)>;
    LineBreaker(const QString& text, Measure measure);
    // The lines at `width`, each piece's measured width times `scale`.
    QStringList lines(double width, double scale) const;
    // How many lines that makes, without making them.
    int count(double width, double scale) const;

private:
    // A piece as where it lies in its paragraph: with the space that
    // follows it, if any, and its word without.
    struct Piece {
        qsizetype start = 0;
        qsizetype length = 0;
        qsizetype word_start = 0;
        qsizetype word_length = 0;
        double width = 0;
        double word_width = 0;
    };
    struct Paragraph {
        QString text;
        std::vector<Piece> pieces;
    };
    // Where each line starts and ends in its paragraph.
    struct LineSpan {
        size_t paragraph = 0;
        qsizetype start = 0;
        qsizetype end = 0;
    };
    // Gives each line, as it is completed, to `take`; counting lines makes none.
    template <typename Take>
    void walk(double width, double scale, Take&& take) const;

    Measure measure_;
    std::vector<Paragraph> paragraphs_;
};

}  // namespace kakiro
