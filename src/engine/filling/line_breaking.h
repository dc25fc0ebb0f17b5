#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kakiro {

// The lines `text` takes in a box `width` points wide when `measure` gives
// a piece's width: its own line breaks kept, Latin words kept whole where
// they fit, Japanese broken between any two characters except before
// closing marks and small kana (、。」ゃ…) and after opening ones (「（…).
QStringList break_lines(const QString& text, double width, const std::function<double(const QString&)>& measure);

// The same for one text at several sizes: it is split into the pieces that
// stay together, and each is measured, once. Widths grow with the size, so
// a text measured in ems is broken at any size by scaling them.
class LineBreaker {
public:
    using Measure = std::function<double(const QString&)>;
    LineBreaker(const QString& text, Measure measure);
    // The lines at `width`, each piece's measured width times `scale`.
    QStringList lines(double width, double scale) const;
    // How many lines that makes, without making them.
    int count(double width, double scale) const;

private:
    struct Piece {
        QString text;  // with the space that follows it, if any
        QString word;  // without
        double width;
        double word_width;
    };
    Measure measure_;
    std::vector<std::vector<Piece>> paragraphs_;
};

}  // namespace kakiro
