/*
 * Parses a row list into inclusive ranges and tests row numbers against them. Each bound goes
 * through row_number, and the first bad one rejects the whole text.
 */
#include "engine/merge/row_selection.h"

#include <QStringList>

#include <algorithm>

#include "engine/merge/data_file.h"

namespace kakiro::merge {
namespace {

int row_number(const QString& text, const QString& whole) {
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok || number < 1)
        throw DataError(QStringLiteral("行の指定が正しくありません（例: 2-10,15）: %1").arg(whole).toStdString());
    return number;
}

}  // namespace

RowSelection RowSelection::parse(const QString& text) {
    RowSelection selection;
    // Empty items are kept, so "" and "2,,5" reach row_number with an empty string and are
    // refused. A parsed selection thus has at least one range and cannot turn into "every row".
    for (const QString& item : text.split(QLatin1Char(','))) {
        // Only the first dash splits: "2-5-7" gives 2 and "5-7", which is no number.
        const qsizetype dash = item.indexOf(QLatin1Char('-'));
        const int first = row_number(dash < 0 ? item : item.left(dash), text);
        const int last = dash < 0 ? first : row_number(item.mid(dash + 1), text);
        if (last < first)
            throw DataError(QStringLiteral("行の指定が正しくありません（例: 2-10,15）: %1").arg(text).toStdString());
        selection.ranges_.emplace_back(first, last);
    }
    return selection;
}

bool RowSelection::contains(int number) const {
    if (ranges_.empty()) return true;
    return std::any_of(ranges_.begin(), ranges_.end(),
                       [number](const auto& range) { return range.first <= number && number <= range.second; });
}

int RowSelection::last() const {
    int highest = 0;
    for (const auto& range : ranges_) highest = std::max(highest, range.second);
    return highest;
}

}  // namespace kakiro::merge
