#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <string>
#include <optional>
#include <vector>

#include "engine/filling/field_value.h"
#include "engine/filling/page_filling.h"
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

// One run-time question: a prompt label for one file, and that file's place
// in the run (`index` from 1 to `count`).
struct PromptQuestion {
    QString base;
    QString label;
    int index = 1;
    int count = 1;
};

// The answer to one question; std::nullopt when the user cancels, which
// stops the run before that file is written.
using AskAnswer = std::function<std::optional<QString>(const PromptQuestion&)>;

struct RunOptions {
    // False: a file whose output exists already is skipped and listed
    // "既存のためスキップ"; its output stays as it is.
    bool replace_existing = true;
    // Asked before each file; true stops the run there: that file and the
    // rest are not done.
    std::function<bool()> stop_requested;
    // Told as each file starts, in the list's order: its place in the run
    // (from 1) and its path.
    std::function<void(int, const QString&)> starting;
    // How many files are filled side by side. Questions are still asked in
    // the list's order, each before its file's fields; outputs, the
    // summary's order and what is told are those of a run of one.
    int jobs = 1;
    // What the summary says of the templates before the files: warnings
    // (a template of the folder that does not read), which count as the
    // files' do, and notes (the one template used without detection).
    QStringList template_warnings;
    QStringList template_notes;
    // Whether a run-time question has an answer at all (kakiro-fill's
    // --answer); a label without one is filled blank, and its file gets
    // the warning "実行時入力「{label}」の答えがないため空欄です".
    std::function<bool(const QString&)> answered;
    // Answers known before the run for the item at `index` (a merge row's
    // cells, and what was asked once for every row); their labels are not
    // asked again.
    std::function<PromptCache(int index)> preset;
    // Every item's input is one form, whose pickups read this.
    const PickupCache* pickups = nullptr;
    // Every item's input is one form, whose bytes these are (read once).
    std::shared_ptr<const QByteArray> input_bytes;
    // Every output embeds its Japanese font (kakiro-fill --embed-fonts).
    bool embed_fonts = false;
    // The date the run writes (kakiro-fill --date); without it, the day the
    // run starts, one date for the whole run.
    std::optional<QDate> date;
    // The first number of every sequence field (kakiro-fill --start).
    std::optional<long long> sequence_start;
    // Where the sequence fields of the item at `index` count from, fixed
    // before the run (a merge row's place); the run then keeps no
    // numbering of its own and numbered files are filled side by side too.
    std::function<SequencePlace(int index)> sequence_place;
    // Values for the fillable form's own fields of the item at `index`, by
    // their names (a merge row's cells).
    std::function<std::map<QString, QString>(int index)> form_values;
    // Every output draws the form's fields into its pages (--flatten).
    bool flatten = false;
};

// The warning, said once for the run, when its outputs are to embed their
// font (by `options` or a template) and no font to embed is installed.
std::optional<QString> embedding_problem(const std::vector<Json>& templates, const RunOptions& options);

// One output of a run: the PDF it reads, the path it writes, and how the
// run names it (the input's path, or "{n}行目" for a row of merge data);
// lines of the summary begin with the file name part of `name`.
struct RunItem {
    QString input;
    QString output;
    QString name;
};

// Asks each run-time input of `tpl` that `answers` lacks, as question
// `index` (from 1) of `count` about `name`, and adds the answers; false
// when the user cancels. An input `options.answered` says has no answer
// adds its warning line to `unanswered`.
bool ask_missing(const Json& tpl, PromptCache& answers, const QString& name, int index, int count, const AskAnswer& ask,
                 const RunOptions& options, QStringList& unanswered);

// What became of one file.
struct FileOutcome {
    QString file;
    QString output;           // empty when nothing was written
    int written = 0;          // fields written
    std::optional<QString> problem;  // the problem line, if any
    QStringList warnings;            // lines that do not fail the file (a seal missing, a field that does not show)
    std::optional<QString> skipped;  // the user chose to keep its existing output: "既存のためスキップ"
};

struct BatchResult {
    int done = 0;
    QStringList notes;  // said of the run as a whole; they fail nothing
    QStringList problems;
    QStringList warnings;
    QStringList skipped;   // files whose existing output the user chose to keep
    QStringList not_done;  // the files a stop left, in order; none when the run went through
    QStringList outputs;   // the files written, in the run's order (a combined run's one file)

    bool stopped() const { return !not_done.isEmpty(); }
    // Whether anything failed or was warned of (the user's own choices,
    // skipping and stopping, are not failures).
    bool failed() const { return !problems.isEmpty() || !warnings.isEmpty(); }
    // What became of every file, adding up to all of them: "記入 {n} 件",
    // then "失敗", "スキップ" and "未処理" where there are any, and
    // "（全 {total} 件）".
    QString counts() const;
    // "完了: {done} 件" when every file was written, else "完了: " or (a
    // stopped run) "中止: " and the counts; the notes, the problem and
    // warning lines under 【エラー / 警告】, then the skipped and "未処理"
    // files under 【スキップ / 未処理】.
    QString summary() const;

    // The summary as the window shows it: every line in Japanese only, the
    // English detail MuPDF or the system ended it with (in parentheses) moved
    // to `details`, one "{base}: {detail}" line each. A summary too long for
    // a screen keeps its counts and headings, its lists going to `details`.
    struct Shown {
        QString text;
        QString details;
    };
    Shown shown() const;
};

// The files of `files` whose output with `suffix` exists already.
QStringList existing_outputs(const QStringList& files, const QString& suffix);

// Fills every file in order: chooses its template, refuses an output equal
// to the input, opens the file, asks the prompts of that template for that
// file (only once it has opened), fills. A failure becomes the file's
// problem line and the run goes on; a cancelled question stops it, and that
// file and the rest are not done. `report` hears of each file as it ends,
// in the list's order, on the thread that ended it.
BatchResult run_batch(const QStringList& files, const std::vector<Json>& templates, const QString& suffix,
                      const AskAnswer& ask, const std::function<void(const FileOutcome&)>& report = {},
                      const RunOptions& options = {});

// The same for outputs of any name: each item's input is filled into its
// output. `FileOutcome::file` and the lines name the item by its `name`.
BatchResult run_items(const std::vector<RunItem>& items, const std::vector<Json>& templates, const AskAnswer& ask,
                      const std::function<void(const FileOutcome&)>& report = {}, const RunOptions& options = {});

}  // namespace kakiro::batch
