#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kakiro::merge {

// A data file that cannot be used; the message says why in Japanese,
// naming the row and column where there is one.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Encoding { Utf8, Cp932 };

// "UTF-8" or "CP932 (Shift_JIS)", as the window and the dry run name it.
QString encoding_name(Encoding encoding);

// A CSV or TSV file as Excel and LibreOffice write it, read as a stream:
// opening checks every row once (memory bounded by one row, whatever the
// file's size) and keeps where each row starts; a row's cells are read
// again from the file when asked for. Rows are numbered from 1, the first
// row under the header being row 1; rows whose every cell is empty keep
// their number but are left out.
class DataFile {
public:
    // Throws DataError: not text, an undecodable byte, no header or no row,
    // two columns of one name, rows with more cells than the header,
    // quoting that is not well formed (row and column named).
    // Without `encoding`: a byte-order mark means UTF-8, else valid UTF-8
    // is UTF-8, else CP932. A ".tsv" or ".tab" file, or one whose header
    // has tabs and no comma, is tab-separated. An Excel workbook (.xlsx,
    // .xlsm) is read from `sheet` (empty: its first), its cells as Excel
    // shows them; an .xls is refused.
    static DataFile open(const QString& path, std::optional<Encoding> encoding = std::nullopt, const QString& sheet = {});

    // What the reader should know of the data (a workbook's hidden rows).
    const QStringList& notes() const { return notes_; }

    const QString& path() const { return path_; }
    Encoding encoding() const { return encoding_; }
    const QStringList& columns() const { return columns_; }
    // The rows that are not empty: how many, and the number of each.
    int row_count() const { return int(numbers_.size()); }
    int number_at(int index) const { return numbers_[size_t(index)]; }
    int empty_rows() const { return empty_rows_; }

    // The cells of the row at `index` (0 to row_count() - 1), as many as
    // the columns (fewer cells in the file are empty ones). Throws
    // DataError when the file has changed so that the row no longer reads.
    QStringList cells(int index) const;

private:
    QString path_;
    Encoding encoding_ = Encoding::Utf8;
    char delimiter_ = ',';
    QStringList columns_;
    std::vector<long long> offsets_;  // where each kept row starts in the file
    struct Reader;
    std::shared_ptr<Reader> reader_;  // the file kept open for cells()
    std::vector<int> numbers_;
    int empty_rows_ = 0;
    QStringList notes_;
};

}  // namespace kakiro::merge
