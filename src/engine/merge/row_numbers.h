#pragma once

#include <QString>

#include <optional>

#include "engine/filling/page_filling.h"
#include "engine/records/field.h"
#include "engine/records/json.h"

namespace kakiro::merge {

// The one number of a merge's rows: what {連番} writes in a file name and
// what a 連番 field writes on the page. A row's number follows its place
// among the rows chosen for the run, so every name is known before anything
// is written, and a shard of the rows numbers them as one run over all does.
class RowNumbers {
public:
    // 1, 2, 3...: a template without a sequence field.
    RowNumbers() = default;
    // The numbers of `tpl`'s first sequence field, from its own start or
    // `start` (kakiro-fill --start); a field that continues
    // ("前回の続きから") without `start` counts from `first_place`, where
    // the store stood when the run was planned.
    RowNumbers(const Json& tpl, std::optional<long long> start, long long first_place);

    // {連番} of the row at `position` (from 0) among the chosen rows.
    // Throws SequenceRangeError.
    long long number(long long position) const;
    // What the row's sequence fields count from.
    SequencePlace place(long long position) const;
    // The template's key in the store when the run takes its places from
    // there, else empty.
    const QString& store_key() const { return store_key_; }
    long long first_place() const { return first_place_; }

private:
    std::optional<Field> field_;
    std::optional<long long> start_;
    long long first_place_ = 0;
    QString store_key_;
};

// The numbering a merge with `tpl` (none: a form's own fields alone)
// gets. Where it continues the store's, the store is checked as a run
// needs it (`for_run`), or only read (a preview). Throws SequenceStoreError.
RowNumbers row_numbers(const Json* tpl, std::optional<long long> start, bool for_run);

}  // namespace kakiro::merge
