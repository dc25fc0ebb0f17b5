#pragma once

#include <QString>

namespace kakiro {

// A message as a Japanese window shows it: `text` without the English
// detail (MuPDF's or the system's own words) the message ends with in
// closing parentheses, and that `detail` for 詳細 (empty without one).
struct SplitMessage {
    QString text;
    QString detail;
};

SplitMessage split_english_detail(const QString& message);

}  // namespace kakiro
