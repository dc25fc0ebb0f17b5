#include "engine/merge/csv_records.h"

#include <new>

namespace kakiro::merge {
namespace {

// Excel keeps the spaces of a cell; libcsv would drop them (and tabs).
int no_space(unsigned char) {
    return 0;
}

}  // namespace

CsvRecords::CsvRecords(char delimiter, OnRecord on_record) : on_record_(std::move(on_record)) {
    if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI) != 0) throw std::bad_alloc();
    // A long cell grows its buffer by this much at a time, not by 128 bytes.
    csv_set_blk_size(&parser_, 64 * 1024);
    csv_set_delim(&parser_, static_cast<unsigned char>(delimiter));
    csv_set_space_func(&parser_, no_space);
}

CsvRecords::~CsvRecords() {
    csv_free(&parser_);
}

void CsvRecords::feed(const char* bytes, size_t size) {
    if (csv_parse(&parser_, bytes, size, on_cell, on_end, this) == size) return;
    if (csv_error(&parser_) == CSV_EPARSE) throw CsvQuoteError{int(cells_.size()), false};
    throw std::bad_alloc();
}

void CsvRecords::finish() {
    if (csv_fini(&parser_, on_cell, on_end, this) == 0) return;
    throw CsvQuoteError{int(cells_.size()), true};
}

void CsvRecords::on_cell(void* cell, size_t size, void* self) {
    auto* records = static_cast<CsvRecords*>(self);
    records->cells_.emplace_back(cell ? static_cast<const char*>(cell) : "", qsizetype(size));
}

void CsvRecords::on_end(int, void* self) {
    auto* records = static_cast<CsvRecords*>(self);
    ++records->records_;
    records->on_record_(records->cells_);
    records->cells_.clear();
}

}  // namespace kakiro::merge
