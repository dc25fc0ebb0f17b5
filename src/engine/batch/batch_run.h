#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include "engine/records/json.h"

namespace kakiro::batch {

// The template a file is filled with; `score` is absent when there was
// only one template and so no detection.
struct Choice {
    const Json* tpl = nullptr;
    std::optional<double> score;
};

// Detection only when more than one template is loaded. Absent when no
// template matches. Throws TemplateFormatError for a malformed template.
std::optional<Choice> choose_template(const QString& file, const std::vector<Json>& templates);

// The problem line of a file that no template matches.
QString no_match_line(const QString& base);

// The template a file gets, or the problem line why it gets none (no
// template matches, or the file or a template cannot be read).
struct Assignment {
    std::optional<Choice> choice;
    QString problem;  // set exactly when `choice` is absent
};
Assignment assign_template(const QString& file, const std::vector<Json>& templates);

// A line of a file's report: its name, then the text.
QString file_line(const QString& file, const QString& reason);

// Asks the answer of one prompt label for one file; "" when cancelled.
using AskAnswer = std::function<QString(const QString& base, const QString& label)>;

// What became of one file.
struct FileOutcome {
    QString file;
    QString output;           // empty when nothing was written
    int written = 0;          // fields written
    std::optional<QString> problem;  // the problem line, if any
    QStringList warnings;            // lines that do not fail the file (a seal missing, a field that does not show)
};

struct BatchResult {
    int done = 0;
    QStringList problems;
    QStringList warnings;

    // "完了: {done} 件", then the problem and warning lines under their heading.
    QString summary() const;
};

// Fills every file in order: chooses its template, refuses an output equal
// to the input, asks the prompts of that template for that file, fills.
// A failure becomes the file's problem line and the run goes on.
// `report` hears of each file as it ends.
BatchResult run_batch(const QStringList& files, const std::vector<Json>& templates, const QString& suffix,
                      const AskAnswer& ask, const std::function<void(const FileOutcome&)>& report = {});

}  // namespace kakiro::batch
