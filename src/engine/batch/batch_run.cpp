#include "engine/batch/batch_run.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <thread>

#include "engine/batch/run_inputs.h"
#include "engine/batch/run_order.h"
#include "engine/batch/sequence_numbering.h"
#include "engine/batch/template_set.h"
#include "engine/clock.h"
#include "engine/detection/template_detection.h"
#include "engine/english_detail.h"
#include "engine/filling/fill_pdf.h"
#include "engine/fonts/embedded_face.h"
#include "engine/paths.h"
#include "engine/records/template_file.h"

namespace kakiro::batch {
namespace {

// The summary's headings: what failed or was warned of, and what the user
// chose to leave (files skipped for their outputs, files a stop left).
const QString FAILURES_HEADING = QStringLiteral("【エラー / 警告】");
const QString LEFT_HEADING = QStringLiteral("【スキップ / 未処理】");

// Refuses an output that is, by any spelling or link, a file of the run.
void check_output(const QString& file, const QString& output, const RunInputs& inputs) {
    if (same_file(file, output)) throw std::runtime_error("出力が入力と同じパスです（末尾文字を設定してください）");
    const QString other = inputs.input_at(output);
    if (!other.isEmpty())
        throw std::runtime_error(
            QStringLiteral("出力先が別の入力ファイルと同じです（%1）").arg(QFileInfo(other).fileName()).toStdString());
}

// Thrown by a cancelled question, or a stop met while waiting for a
// file's turn, through the fill, to the worker's loop.
struct RunStopped {};

// What one item of the run needs besides itself; shared by the workers.
struct RunContext {
    const std::vector<Json>& templates;
    const AskAnswer& ask;
    const std::vector<RunItem>& items;
    const RunInputs inputs;
    const RunOptions& options;
    RunOrder& order;
    SealImages seals;  // read and decoded once per run
    SequenceNumbering numbering;
};

// A file's sequence place, given back unless the file was written.
class NumberedFile {
public:
    NumberedFile(SequenceNumbering& numbering, const Json& tpl)
        : numbering_(numbering), tpl_(tpl), place_(numbering.take(tpl)) {}
    ~NumberedFile() { numbering_.settle(tpl_, place_, written_); }
    NumberedFile(const NumberedFile&) = delete;
    NumberedFile& operator=(const NumberedFile&) = delete;

    const SequencePlace& place() const { return place_; }
    void written(bool written) { written_ = written; }

private:
    SequenceNumbering& numbering_;
    const Json& tpl_;
    SequencePlace place_;
    bool written_ = false;
};

// Fills one item; throws with the message of its problem line. An item
// that gets no field writes nothing, so an earlier output stays.
FileOutcome fill_one(const RunItem& item, int index, const Choice& choice, RunContext& run, const SequencePlace& place) {
    PromptCache answers = run.options.preset ? run.options.preset(index) : PromptCache();
    QStringList unanswered;
    const auto ask_prompts = [&] {
        if (!run.order.wait_turn(index)) throw RunStopped{};
        if (!ask_missing(*choice.tpl, answers, item.name, index + 1, int(run.items.size()), run.ask, run.options, unanswered)) {
            run.order.stop_at(index);
            throw RunStopped{};
        }
        run.order.pass(index);
    };
    QStringList notes;
    const std::map<QString, QString> form_values =
        run.options.form_values ? run.options.form_values(index) : std::map<QString, QString>();
    const int written =
        fill_pdf(item.input, item.output, *choice.tpl, answers, &notes,
                 FillOptions{&run.seals, false, ask_prompts, run.options.pickups, run.options.input_bytes, run.options.embed_fonts,
                             place.ordinal, place.start, nullptr, &form_values, run.options.flatten});
    FileOutcome outcome{item.name, written > 0 ? item.output : QString(), written, std::nullopt, {}, std::nullopt};
    if (written == 0) outcome.problem = file_line(item.name, QStringLiteral("記入箇所がありません"));
    // A form sent without its seal, or with a field that does not show,
    // must not pass unnoticed.
    outcome.warnings << unanswered;
    for (const QString& note : notes) outcome.warnings << file_line(item.name, note);
    return outcome;
}

FileOutcome run_one(const RunItem& item, int index, RunContext& run) {
    if (!run.options.replace_existing && QFileInfo::exists(item.output))
        return {item.name, {}, 0, std::nullopt, {}, file_line(item.name, QStringLiteral("既存のためスキップ"))};
    const Assignment assigned = assign_template(item.input, run.templates);
    if (!assigned.choice) return {item.name, {}, 0, assigned.problem, {}, std::nullopt};
    try {
        check_output(item.input, item.output, run.inputs);
        if (run.options.sequence_place) return fill_one(item, index, *assigned.choice, run, run.options.sequence_place(index));
        NumberedFile numbered(run.numbering, *assigned.choice->tpl);
        FileOutcome outcome = fill_one(item, index, *assigned.choice, run, numbered.place());
        numbered.written(!outcome.output.isEmpty());
        return outcome;
    } catch (const std::exception& e) {
        return {item.name, {}, 0, file_line(item.name, QString::fromUtf8(e.what())), {}, std::nullopt};
    }
}

// One worker: fills the files it takes until none is left.
void fill_files(RunContext& run) {
    while (const std::optional<int> index = run.order.take()) {
        try {
            FileOutcome outcome = run_one(run.items[size_t(*index)], *index, run);
            run.order.pass(*index);
            run.order.finish(*index, std::move(outcome));
        } catch (const RunStopped&) {
            // This file and the later ones are not done; take() ends the loop.
        }
    }
}

}  // namespace

std::optional<Choice> choose_template(const QString& file, const std::vector<Json>& templates) {
    if (templates.empty()) return std::nullopt;
    if (templates.size() == 1) return Choice{&templates.front(), std::nullopt};
    const std::optional<Detection> found = detect_template(file, templates);
    if (!found) return std::nullopt;
    return Choice{&templates[found->index], found->score};
}

bool ask_missing(const Json& tpl, PromptCache& answers, const QString& name, int index, int count, const AskAnswer& ask,
                 const RunOptions& options, QStringList& unanswered) {
    for (const QString& label : gather_prompts(tpl)) {
        if (answers.contains(label)) continue;
        const std::optional<QString> answer = ask(PromptQuestion{QFileInfo(name).fileName(), label, index, count});
        if (!answer) return false;
        answers.insert(label, *answer);
        if (options.answered && !options.answered(label))
            unanswered << file_line(name, QStringLiteral("実行時入力「%1」の答えがないため空欄です").arg(label));
    }
    return true;
}

std::optional<QString> embedding_problem(const std::vector<Json>& templates, const RunOptions& options) {
    const bool wanted = options.embed_fonts || std::any_of(templates.begin(), templates.end(), embeds_fonts);
    if (!wanted || EmbeddedFace::find()) return std::nullopt;
    return QStringLiteral("埋め込むフォントが見つからないため、フォントを埋め込まずに記入しました"
                          "（fonts-morisawa-bizud-gothic か fonts-ipaexfont-gothic を入れてください）");
}

QString no_match_line(const QString& base) {
    return base + QStringLiteral(": 様式を判定できません（手動で選んでください）");
}

QString file_line(const QString& file, const QString& reason) {
    return QFileInfo(file).fileName() + QStringLiteral(": ") + reason;
}

Assignment assign_template(const QString& file, const std::vector<Json>& templates) {
    try {
        std::optional<Choice> choice = choose_template(file, templates);
        if (!choice) return {std::nullopt, no_match_line(QFileInfo(file).fileName())};
        return {choice, {}};
    } catch (const std::exception& e) {
        return {std::nullopt, file_line(file, QString::fromUtf8(e.what()))};
    }
}

QString BatchResult::counts() const {
    QStringList parts{QStringLiteral("記入 %1 件").arg(done)};
    for (const auto& [name, count] : {std::pair{"失敗", problems.size()}, std::pair{"スキップ", skipped.size()},
                                      std::pair{"未処理", not_done.size()}}) {
        if (count > 0) parts << QStringLiteral("%1 %2 件").arg(QString::fromUtf8(name)).arg(count);
    }
    const qsizetype total = done + problems.size() + skipped.size() + not_done.size();
    return parts.join(QStringLiteral("、")) + QStringLiteral("（全 %1 件）").arg(total);
}

QString BatchResult::summary() const {
    const bool all_written = problems.isEmpty() && skipped.isEmpty() && !stopped();
    QString text = all_written ? QStringLiteral("完了: %1 件").arg(done)
                               : (stopped() ? QStringLiteral("中止: ") : QStringLiteral("完了: ")) + counts();
    for (const QString& note : notes) text += QLatin1Char('\n') + note;
    const QStringList failures = problems + warnings;
    if (!failures.isEmpty()) text += QStringLiteral("\n\n") + FAILURES_HEADING + '\n' + failures.join(QLatin1Char('\n'));
    QStringList left = skipped;
    for (const QString& file : not_done) left << file_line(file, QStringLiteral("未処理"));
    if (!left.isEmpty()) text += QStringLiteral("\n\n") + LEFT_HEADING + '\n' + left.join(QLatin1Char('\n'));
    return text;
}

namespace {

// A summary longer than this keeps its counts and headings in the box.
constexpr qsizetype MOST_SHOWN_LINES = 24;

// The lines as the box shows them when there are too many: what comes
// before the first heading, then each heading with its count; the full
// lists are given back in `lists`.
QStringList counted(const QStringList& lines, QStringList& lists) {
    QStringList shown;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line != FAILURES_HEADING && line != LEFT_HEADING) {
            if (lists.isEmpty() && !(line.isEmpty() && i + 1 < lines.size())) shown << line;
            continue;
        }
        qsizetype end = i + 1;
        while (end < lines.size() && !lines[end].isEmpty()) ++end;
        shown << QString() << QStringLiteral("%1 %2 件").arg(line).arg(end - i - 1);
        lists << lines.mid(i, end - i) << QString();
        i = end - 1;
    }
    shown << QString() << QStringLiteral("一覧は「詳細」にあります。");
    lists.removeLast();
    return shown;
}

}  // namespace

BatchResult::Shown BatchResult::shown() const {
    const QStringList lines = summary().split(QLatin1Char('\n'));
    QStringList text;
    QStringList details;
    for (const QString& line : lines) {
        const SplitMessage split = split_english_detail(line);
        text << split.text;
        if (!split.detail.isEmpty()) details << line.section(QStringLiteral(": "), 0, 0) + QStringLiteral(": ") + split.detail;
    }
    if (text.size() > MOST_SHOWN_LINES) {
        QStringList lists;
        text = counted(text, lists);
        if (!details.isEmpty()) lists << QString() << details;
        details = lists;
    }
    return {text.join(QLatin1Char('\n')), details.join(QLatin1Char('\n'))};
}

QStringList existing_outputs(const QStringList& files, const QString& suffix) {
    QStringList existing;
    for (const QString& file : files) {
        if (QFileInfo::exists(out_path(file, suffix))) existing << file;
    }
    return existing;
}

BatchResult run_batch(const QStringList& files, const std::vector<Json>& templates, const QString& suffix,
                      const AskAnswer& ask, const std::function<void(const FileOutcome&)>& report,
                      const RunOptions& options) {
    std::vector<RunItem> items;
    items.reserve(size_t(files.size()));
    for (const QString& file : files) items.push_back({file, out_path(file, suffix), file});
    return run_items(items, templates, ask, report, options);
}

BatchResult run_items(const std::vector<RunItem>& items, const std::vector<Json>& templates, const AskAnswer& ask,
                      const std::function<void(const FileOutcome&)>& report, const RunOptions& options) {
    QStringList names;
    QStringList inputs;
    for (const RunItem& item : items) {
        names << item.name;
        inputs << item.input;
    }
    const clock::RunMoment moment(options.date);
    RunOrder order(names, options, report);
    RunContext run{templates, ask, items, RunInputs(inputs), options, order, {}, SequenceNumbering(options.sequence_start)};
    // Files the run numbers are filled one after another: a number is known
    // to be written before the next file takes the next one.
    const bool numbered = !options.sequence_place && std::any_of(templates.begin(), templates.end(), numbers_files);
    const qsizetype jobs = numbered ? 1 : options.jobs;
    const qsizetype workers = std::clamp<qsizetype>(jobs, 1, std::max<qsizetype>(qsizetype(items.size()), 1));
    std::vector<std::thread> others;
    for (qsizetype i = 1; i < workers; ++i) others.emplace_back([&run] { fill_files(run); });
    fill_files(run);  // this thread is the first worker
    for (std::thread& worker : others) worker.join();
    BatchResult result = order.result();
    result.notes = options.template_notes;
    result.warnings = options.template_warnings + result.warnings;
    if (const std::optional<QString> problem = embedding_problem(templates, options)) result.warnings.prepend(*problem);
    return result;
}

}  // namespace kakiro::batch
