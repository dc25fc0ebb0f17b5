#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "engine/batch/batch_run.h"
#include "engine/merge/column_mapping.h"
#include "engine/merge/data_file.h"
#include "engine/merge/output_names.h"
#include "engine/merge/row_numbers.h"
#include "engine/merge/row_selection.h"

namespace kakiro::merge {

// One of `count` parts of a run's rows, `index` from 1: the rows are cut
// into contiguous blocks, so each part's combined PDF holds its rows in
// the run's order and the parts join by putting them one after another.
struct Shard {
    int index = 1;
    int count = 1;
};

// How a merge writes: where, under which names, in one file or one per row.
struct MergeSettings {
    QString form;
    QString pattern = DEFAULT_NAME_PATTERN;
    QString suffix = QStringLiteral("_記入済");
    QString out_dir;   // one PDF per row; empty: the form's folder
    QString combined;  // the one PDF of all rows; empty: one PDF per row
    bool flatten = false;  // a fillable form's fields drawn into each row's pages (the one PDF always is)
    bool names_only = false;  // a dry run: the names are worked out, the folder need not be there yet
    std::optional<long long> start;  // the first number of the run (kakiro-fill --start)
    Shard shard;  // the part of the chosen rows this run fills
};

// The fields of a fillable form that columns can fill, by their full
// names, in the form's order; none when the form does not open.
QStringList form_field_names(const QString& form);

// The output names (one PDF per row) of the first `count` of `rows`, as a
// run with `tpl` (none: the form's fields alone) gives them, for a
// preview; throws DataError for a pattern that cannot name them.
QStringList first_names(const DataFile& data, const MergeSettings& settings, const std::vector<int>& rows, size_t count,
                        const Json* tpl = nullptr);

// What a merge will do, worked out before anything is written.
struct MergePlan {
    batch::Choice choice;  // the form's template
    // The template made for a fillable form merged without one: it only
    // fills the form's fields.
    std::shared_ptr<const Json> own_template;
    ColumnMapping mapping;
    std::vector<int> rows;          // the data's rows (by index) to fill, in order
    RowNumbers numbers;             // {連番} and the 連番 fields, by the rows' places among all chosen
    int first_position = 0;         // the place of `rows`' first among all chosen (a shard's block)
    std::vector<QString> outputs;   // each row's output (one PDF per row)
    std::vector<QString> titles;    // each row's bookmark (one PDF of all rows)
    QStringList notes;              // names changed so that no output overwrites another

    // "{n}行目" for the row at `place` in `rows`.
    QString row_name(const DataFile& data, int place) const;
    // What the sequence fields of the row at `place` in `rows` count from.
    SequencePlace sequence_place(int place) const { return numbers.place(first_position + place); }
};

// The rows of `data` that `selection` chooses, by index.
std::vector<int> chosen_rows(const DataFile& data, const RowSelection& selection);

// Chooses the template for the form (detected when there are several;
// with none, a fillable form's fields are filled alone), maps the columns
// to run-time inputs and to the form's fields, and names the outputs. Throws DataError for what stops
// the merge before it starts: no template fits, a pattern naming a column
// the data lacks, a folder that cannot be written, no row chosen, numbers
// that cannot be written or a numbering record that cannot be used. A
// shard plans its block of the rows, named and numbered as in one run of
// all.
MergePlan plan_merge(const DataFile& data, const std::vector<Json>& templates, const MergeSettings& settings,
                     std::vector<int> rows);

// Fills the plan's rows, each answer of a row from its column and, for an
// input without a column, from `asked` (what was asked once for all rows)
// or, failing that, through `ask`. One PDF per row runs as a batch runs
// (side by side, in order, stopping and existing outputs likewise); one PDF
// of all rows is written once at the end. A numbering that continues the
// store's takes the run's places at once, and gives back those after the
// last row written.
batch::BatchResult run_merge(const DataFile& data, const MergePlan& plan, const MergeSettings& settings,
                             const PromptCache& asked, const batch::AskAnswer& ask,
                             const std::function<void(const batch::FileOutcome&)>& report,
                             const batch::RunOptions& options);

}  // namespace kakiro::merge
