/*
 * Cuts a closing full-width parenthesis off a message when it holds nothing but ASCII; any other
 * message comes back whole with an empty detail.
 */
#include "engine/english_detail.h"

#include <QStringView>

#include <algorithm>

namespace kakiro {

SplitMessage split_english_detail(const QString& message) {
    if (!message.endsWith(QStringLiteral("）"))) return {message, {}};
    const qsizetype open = message.lastIndexOf(QStringLiteral("（"));
    if (open < 0) return {message, {}};
    // For 「失敗（bad）」 size is 7 and open is 2, so three characters are taken from index 3.
    const QStringView detail = QStringView(message).mid(open + 1, message.size() - open - 2);
    const bool english = !detail.isEmpty() && std::all_of(detail.begin(), detail.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!english) return {message, {}};
    return {message.left(open), detail.toString()};
}

}  // namespace kakiro
