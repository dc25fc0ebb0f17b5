/*
 * Turns the parsed options into one action (help, a field listing, a dry run, a reservation of
 * numbers, a watched folder, a batch or a merge) and returns its exit status. run_fill_command
 * picks the action and loads the templates once; the function doing the work gets them by
 * reference. Batch and merge take the same path: refuse numbering that cannot be written, fill
 * with progress on `err`, put the summary on `out`, then pass the outputs to print_outputs. The
 * code relies on the combinations that parse_fill_options lets through, for instance when it takes
 * the first PDF without testing that there is one.
 */
#include "cli/fill_command.h"

#include <QFileInfo>
#include <QThread>

#include <algorithm>

#include "cli/field_listing.h"
#include "cli/print_outputs.h"
#include "cli/terminal_text.h"
#include "cli/watch_command.h"
#include "engine/batch/batch_run.h"
#include "engine/batch/sequence_numbering.h"
#include "engine/batch/template_set.h"
#include "engine/merge/merge_run.h"
#include "engine/merge/xlsx_sheet.h"
#include "engine/filling/sequence_number.h"
#include "engine/records/template_file.h"
#include "engine/stores/sequence_store.h"

namespace kakiro::cli {
namespace {

// The templates of the run: the one given, or those of the folder with
// what the summary says of them.
batch::FolderTemplates load_templates(const FillOptions& options) {
    // The option check lets both be empty only together with --data, so fill and dry_run are not
    // entered without a template source.
    if (options.template_file.isEmpty() && options.folder.isEmpty()) return {};  // a form's own fields only
    if (!options.template_file.isEmpty()) {
        try {
            return {{read_template(options.template_file)}, 0, {}};
        } catch (const JsonFileError& e) {
            // Becomes a UsageError so that the one catch in run_fill_command reports a bad
            // template file and an empty folder alike, with status 2.
            throw UsageError(e.what());
        }
    }
    if (!QFileInfo(options.folder).isDir())
        throw UsageError(QStringLiteral("フォルダがありません: %1").arg(options.folder).toStdString());
    batch::FolderTemplates loaded = batch::load_template_folder(options.folder);
    // Unreadable templates stop the run only when no template could be read; the message then
    // lists them below its first line. Otherwise they stay in `loaded`, where dry_run and
    // run_options pick them up.
    if (loaded.templates.empty()) {
        const QString none = QStringLiteral("テンプレートが見つかりません: %1").arg(options.folder);
        throw UsageError((QStringList{none} + loaded.unreadable).join(QLatin1Char('\n')).toStdString());
    }
    return loaded;
}

// One line per PDF: the template it would be filled with, or its problem.
int dry_run(const FillOptions& options, const batch::FolderTemplates& loaded, QTextStream& out) {
    // One unreadable template gives status 1 even when every PDF finds its match. The loop only
    // ever raises the status, and a PDF with a problem does not keep the later ones from being
    // listed.
    int status = loaded.unreadable.isEmpty() ? EXIT_ALL_FILLED : EXIT_PROBLEMS;
    for (const QString& line : loaded.unreadable) out << terminal_text(line) << '\n';
    for (const QString& file : options.pdfs) {
        const batch::Assignment assigned = batch::assign_template(file, loaded.templates);
        if (!assigned.choice) {
            out << terminal_text(assigned.problem) << '\n';
            status = EXIT_PROBLEMS;
            continue;
        }
        const batch::Choice& choice = *assigned.choice;
        // The score is optional: 0.5 is shown as 一致 0.50, a choice made without scoring as 判定なし.
        const QString how = choice.score ? QStringLiteral("一致 %1").arg(*choice.score, 0, 'f', 2)
                                         : QStringLiteral("判定なし");
        // `.arg(how)` binds to the bracketed literal alone, before the concatenation, so a % in
        // the template's name is not taken for a place marker here.
        out << terminal_text(batch::file_line(file, batch::display_name(*choice.tpl) + QStringLiteral("（%1）").arg(how))) << '\n';
    }
    return status;
}

// Progress on `err`, one line per file or row as it ends, in order.
std::function<void(const batch::FileOutcome&)> progress_lines(qsizetype total, QTextStream& err) {
    // The counter lives in the closure and is raised before it is shown, so three files give [1/3]
    // to [3/3]. It numbers the calls, not the files, and therefore needs them one at a time and in
    // order. `err` is held by reference and must outlive the returned function.
    return [&err, total, index = qsizetype(0)](const batch::FileOutcome& outcome) mutable {
        err << QStringLiteral("[%1/%2] ").arg(++index).arg(total);
        if (outcome.problem)
            err << terminal_text(*outcome.problem) << '\n';
        else
            err << terminal_text(QFileInfo(outcome.file).fileName() + QStringLiteral(" -> ") + outcome.output)
                << QStringLiteral("（%1 箇所）").arg(outcome.written) << '\n';
        // Flushed per line, so that progress appears while the run goes on and not when the
        // stream's buffer fills.
        err.flush();
    };
}

// An unattended run must notice a form that went out without a field.
int status_of(const batch::BatchResult& result) {
    // A warning weighs as much as a problem: a run that wrote all its PDFs but left one warning
    // still ends with 1.
    return result.problems.isEmpty() && result.warnings.isEmpty() ? EXIT_ALL_FILLED : EXIT_PROBLEMS;
}

// A run whose numbers cannot be written as they should stops before its
// first file.
std::optional<int> refuse_numbering(const std::vector<Json>& templates, qsizetype count, const FillOptions& options,
                                    QTextStream& err) {
    const std::optional<QString> problem = batch::numbering_problem(templates, count, options.start);
    // Empty means go on. Otherwise the reason is already on `err` and the caller only has to
    // return the status.
    if (!problem) return std::nullopt;
    err << "kakiro-fill: " << terminal_text(*problem) << '\n';
    return EXIT_USAGE;
}

// Fills the listed PDFs in one run. The numbering check comes before run_batch because status 2
// promises that nothing was written.
int fill(const FillOptions& options, const batch::FolderTemplates& loaded, QTextStream& out, QTextStream& err) {
    if (const std::optional<int> refused = refuse_numbering(loaded.templates, options.pdfs.size(), options, err))
        return *refused;
    const batch::BatchResult result = batch::run_batch(options.pdfs, loaded.templates, options.suffix, given_answers(options),
                                                       progress_lines(options.pdfs.size(), err), run_options(options, loaded));
    out << terminal_summary(result) << '\n';
    // Puts the summary out before printing starts, so it does not wait for the printer.
    out.flush();
    const QString title = QStringLiteral("kakiro-fill（%1 件）").arg(result.outputs.size());
    // The statuses rise with severity (0, 1, 2), so std::max lets a printing problem raise the
    // status without hiding a filling problem.
    return std::max(status_of(result), print_outputs(options, result.outputs, title, err));
}

// What a merge would do: the data, the template, each input's column and
// each row's output.
void describe_merge(const merge::DataFile& data, const merge::MergePlan& plan, const merge::MergeSettings& settings,
                    const FillOptions& options, QTextStream& out) {
    QStringList lines;
    const QString kind = merge::is_workbook(data.path()) ? QStringLiteral("Excel のブック") : merge::encoding_name(data.encoding());
    QString counts = QStringLiteral("データ: %1（%2、%3 行中 %4 行を記入")
                         .arg(QFileInfo(data.path()).fileName(), kind)
                         .arg(data.row_count())
                         .arg(plan.rows.size());
    // The bracket opened in `counts` is still open here and is closed on the next line. With 12
    // rows, 10 chosen and 2 empty it ends in "12 行中 10 行を記入、空の行 2 行は除く）".
    if (data.empty_rows() > 0) counts += QStringLiteral("、空の行 %1 行は除く").arg(data.empty_rows());
    lines << counts + QStringLiteral("）") << data.notes() << batch::file_line(settings.form, batch::display_name(*plan.choice.tpl));
    for (const merge::ColumnMapping::Input& input : plan.mapping.inputs) {
        // `column` is an index into data.columns(), set when a column matched. Without one,
        // `contains` decides and not the text, so `--answer LABEL=` counts as an answer. The
        // single arg() call fills its places at once, so a label containing "%2" is not
        // substituted again.
        if (input.column)
            lines << QStringLiteral("✓ %1 ← 列「%2」%3")
                         .arg(input.label, data.columns()[*input.column], input_use(*plan.choice.tpl, input.label));
        else if (options.answers.contains(input.label))
            lines << QStringLiteral("✗ %1（列なし: --answer の値をすべての行に使う）").arg(input.label);
        else
            lines << QStringLiteral("✗ %1（列なし: 答えがないため空欄）").arg(input.label);
    }
    // The form's own fields have no --answer to fall back on: one without a column is listed as
    // left as it is.
    for (const merge::ColumnMapping::Input& field : plan.mapping.fields) {
        if (field.column)
            lines << QStringLiteral("✓ 入力欄 %1 ← 列「%2」").arg(field.label, data.columns()[*field.column]);
        else
            lines << QStringLiteral("✗ 入力欄 %1（列なし: そのまま）").arg(field.label);
    }
    if (!plan.mapping.unused.isEmpty()) lines << QStringLiteral("使わない列: %1").arg(plan.mapping.unused.join(QStringLiteral("、")));
    // `outputs` and `titles` run parallel to `rows`. With --combined each line names the same
    // file, and the bookmark title tells the rows apart.
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        const QString target = settings.combined.isEmpty() ? plan.outputs[i]
                                                           : settings.combined + QStringLiteral("（しおり: %1）").arg(plan.titles[i]);
        lines << plan.row_name(data, int(i)) + QStringLiteral(" -> ") + target;
    }
    lines << plan.notes;
    for (const QString& line : lines) out << terminal_text(line) << '\n';
}

// Fills one form once per chosen data row. The data is opened and the whole plan made before
// run_merge, so a DataError from either ends with status 2 before any row is filled.
int merge_rows(const FillOptions& options, const batch::FolderTemplates& loaded, QTextStream& out, QTextStream& err) {
    merge::MergeSettings settings;
    settings.form = options.pdfs.front();
    settings.pattern = options.name_pattern.isEmpty() ? merge::DEFAULT_NAME_PATTERN : options.name_pattern;
    settings.suffix = options.suffix;
    settings.out_dir = options.out_dir;
    settings.combined = options.combined;
    settings.names_only = options.dry_run;
    settings.start = options.start;
    // A count of 0 means that no shard was given; settings.shard then keeps its default.
    if (options.shard_count > 0) settings.shard = {options.shard_index, options.shard_count};
    std::optional<merge::DataFile> data;
    merge::MergePlan plan;
    try {
        // Stays empty without --encoding, which leaves the choice to DataFile::open. The option
        // check lets through only cp932 and utf-8, so whatever is not cp932 here is utf-8.
        std::optional<merge::Encoding> encoding;
        if (!options.encoding.isEmpty())
            encoding = options.encoding == QLatin1String("cp932") ? merge::Encoding::Cp932 : merge::Encoding::Utf8;
        data = merge::DataFile::open(options.data, encoding, options.sheet);
        const merge::RowSelection rows = options.rows.isEmpty() ? merge::RowSelection() : merge::RowSelection::parse(options.rows);
        plan = merge::plan_merge(*data, loaded.templates, settings, merge::chosen_rows(*data, rows));
    } catch (const merge::DataError& e) {
        err << "kakiro-fill: " << terminal_text(QString::fromUtf8(e.what()), true) << '\n';
        return EXIT_USAGE;
    }
    if (options.dry_run) {
        describe_merge(*data, plan, settings, options, out);
        return EXIT_ALL_FILLED;
    }
    // Only the template the plan chose numbers these rows, so the others of a folder must not
    // cause a refusal.
    if (const std::optional<int> refused = refuse_numbering({*plan.choice.tpl}, qsizetype(plan.rows.size()), options, err))
        return *refused;
    const batch::BatchResult result = merge::run_merge(*data, plan, settings, options.answers, given_answers(options),
                                                       progress_lines(qsizetype(plan.rows.size()), err),
                                                       run_options(options, loaded));
    out << terminal_summary(result) << '\n';
    out.flush();
    // Counts rows where fill counts outputs, because --combined puts the rows into one file.
    const QString title = QStringLiteral("kakiro-fill 差し込み（%1 行）").arg(result.done);
    return std::max(status_of(result), print_outputs(options, result.outputs, title, err));
}

// Takes `count` numbers of the template's "前回の続きから" numbering at
// once, for runs elsewhere (shards given --start), and prints the first.
int reserve_numbers(const Json& tpl, long long count, QTextStream& out, QTextStream& err) {
    const auto refused = [&](const QString& why) {
        err << "kakiro-fill: " << terminal_text(why) << '\n';
        return EXIT_USAGE;
    };
    // Tested before the store is touched, so a template without such numbering leaves the record
    // as it was.
    if (!batch::continues_numbering(tpl)) return refused(QStringLiteral("テンプレートに「前回の続きから」の連番がありません"));
    const QString key = batch::display_name(tpl);
    long long first = 0;
    try {
        first = reserve_sequence(key, count);
    } catch (const SequenceStoreError& e) {
        return refused(QString::fromUtf8(e.what()));
    }
    // Whether the numbers fit can be told only once the first is known, so they are reserved first
    // and given back if they do not.
    const merge::RowNumbers numbers(tpl, std::nullopt, first);
    try {
        // Called only for the exception it may throw. With a count of 10 it tries index 9, the
        // last number, before index 0 is printed, so no number is handed out from a block that
        // does not fit.
        numbers.number(count - 1);
        out << numbers.number(0) << '\n';
        return EXIT_ALL_FILLED;
    } catch (const SequenceRangeError& e) {
        // Needs the same key, first number and count as the reservation, so that the whole block
        // goes back.
        release_sequence(key, first, count);
        return refused(QString::fromUtf8(e.what()));
    }
}

}  // namespace

// The returned options refer to `options` through `answered`, so `options` must outlive them.
batch::RunOptions run_options(const FillOptions& options, const batch::FolderTemplates& loaded) {
    batch::RunOptions run;
    // 0 jobs means that --jobs was not given; std::max keeps the count at 1 or more whatever Qt
    // reports.
    run.jobs = options.jobs > 0 ? options.jobs : std::max(1, QThread::idealThreadCount());
    // What is printed must not depend on the printer's fonts.
    run.embed_fonts = options.embed_fonts || options.print.has_value();
    run.flatten = options.flatten;
    run.date = options.date;
    run.sequence_start = options.start;
    run.template_warnings = loaded.unreadable;
    if (!options.folder.isEmpty()) run.template_notes = loaded.notes();
    // An answer given empty is a deliberate blank; one not given is not.
    run.answered = [&options](const QString& label) { return options.answers.contains(label); };
    return run;
}

// The optional returned always holds a text: value() gives an empty one for an unknown label.
// `options` is captured by reference and must outlive the function.
batch::AskAnswer given_answers(const FillOptions& options) {
    return [&options](const batch::PromptQuestion& question) -> std::optional<QString> {
        return options.answers.value(question.label);
    };
}

int run_fill_command(const FillOptions& options, QTextStream& out, QTextStream& err) {
    if (options.help) {
        out << usage_text();
        return EXIT_ALL_FILLED;
    }
    // Comes before the templates are loaded because a listing needs none; the option check has
    // made sure of exactly one PDF.
    if (options.list_fields) return list_fields(options.pdfs.front(), out, err);
    batch::FolderTemplates loaded;
    try {
        loaded = load_templates(options);
    } catch (const UsageError& e) {
        err << "kakiro-fill: " << terminal_text(QString::fromUtf8(e.what()), true) << '\n';
        return EXIT_USAGE;
    }
    // front() exists here: --reserve requires --template, and load_templates then returns that one
    // template or throws.
    if (options.reserve) return reserve_numbers(loaded.templates.front(), *options.reserve, out, err);
    if (!options.watch.isEmpty()) return watch_folder(options, loaded, out, err);
    // Tested before --dry-run because merge_rows does its own dry run, with columns and output
    // names instead of template choices.
    if (!options.data.isEmpty()) return merge_rows(options, loaded, out, err);
    return options.dry_run ? dry_run(options, loaded, out) : fill(options, loaded, out, err);
}

}  // namespace kakiro::cli
