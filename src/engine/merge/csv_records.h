#pragma once

// Internal to src/engine/merge: libcsv fed piece by piece.

#include <QByteArray>

#include <csv.h>

#include <functional>
#include <vector>

namespace kakiro::merge {

// Quoting no spreadsheet writes: a quote inside an unquoted cell, one
// followed by anything but the delimiter, a line break or another quote,
// or a quoted cell still open at the end. `column` (from 0) is the cell of
// the record being read where it was found.
struct CsvQuoteError {
    int column = 0;
    bool unterminated = false;
};

// Splits bytes into records by RFC 4180 (quoted cells may hold the
// delimiter, quotes doubled and line breaks), strictly: quoting that is not
// well formed throws CsvQuoteError rather than pulling rows into one cell.
// Cells are kept exactly as written: no space or tab around them is
// dropped. A line with nothing on it is no record.
class CsvRecords {
public:
    using OnRecord = std::function<void(std::vector<QByteArray>& cells)>;

    CsvRecords(char delimiter, OnRecord on_record);
    ~CsvRecords();
    CsvRecords(const CsvRecords&) = delete;
    CsvRecords& operator=(const CsvRecords&) = delete;

    // Feeds the next bytes; each record they complete is handed on.
    // Throws CsvQuoteError.
    void feed(const char* bytes, size_t size);
    // The end of the input: a last record without a line break is handed
    // on. Throws CsvQuoteError for a quoted cell left open.
    void finish();
    // How many records have been handed on.
    long long records() const { return records_; }

private:
    static void on_cell(void* cell, size_t size, void* self);
    static void on_end(int terminator, void* self);

    csv_parser parser_{};
    OnRecord on_record_;
    std::vector<QByteArray> cells_;
    long long records_ = 0;
};

}  // namespace kakiro::merge
