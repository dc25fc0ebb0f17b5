#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace kakiro {

// The lines `text` takes in a box `width` points wide when `measure` gives
// a piece's width: its own line breaks kept, Latin words kept whole where
// they fit, Japanese broken between any two characters except before
// closing marks and small kana (、。」ゃ…) and after opening ones (「（…).
QStringList break_lines(const QString& text, double width, const std::function<double(const QString&)>& measure);

}  // namespace kakiro
