#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace kakiro::merge {

// Rows chosen by number, as "2-10,15" (from 1, the first row under the header).
class RowSelection {
public:
    // Every row.
    RowSelection() = default;
    // Throws DataError for text that is not such a list.
    static RowSelection parse(const QString& text);

    bool contains(int number) const;
    // The highest number named; 0 for every row.
    int last() const;

private:
    std::vector<std::pair<int, int>> ranges_;  // empty: every row
};

}  // namespace kakiro::merge
