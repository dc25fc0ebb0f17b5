#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "engine/batch/batch_run.h"

namespace kakiro::merge {

// One row of a combined output: how the run names it ("{n}行目") and its
// bookmark's title.
struct CombinedRow {
    QString name;
    QString title;
};

// Fills the form once per row into one PDF: each row's copy of the form's
// pages, in order, with a bookmark at its first page. The form's content,
// fonts and images are stored once and shared by every copy; a seal is
// stored once. A row that fails leaves no pages. Each row's pages go to
// the file as the row ends, so memory does not grow with the rows; the file
// is put in place at the end, once (nothing when the run is stopped or no
// row was written). `answers`
// gives a row's answers by its place in `rows`; labels it lacks are asked
// through `ask` as a batch asks them, and `options.sequence_place` where
// a row's sequence fields count from. `options.replace_existing` is not
// looked at: the caller asks about an existing output.
batch::BatchResult fill_combined(const QString& form, const Json& tpl, const std::vector<CombinedRow>& rows,
                                 const std::function<PromptCache(int)>& answers, const QString& output,
                                 const batch::AskAnswer& ask,
                                 const std::function<void(const batch::FileOutcome&)>& report,
                                 const batch::RunOptions& options);

}  // namespace kakiro::merge
