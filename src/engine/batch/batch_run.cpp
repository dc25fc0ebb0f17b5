#include "engine/batch/batch_run.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>

#include "engine/batch/template_set.h"
#include "engine/detection/template_detection.h"
#include "engine/filling/fill_pdf.h"
#include "engine/paths.h"
#include "engine/records/template_file.h"

namespace kakiro::batch {
namespace {

// Refuses an output that is, by any spelling or link, a file of the run.
void check_output(const QString& file, const QString& output, const QStringList& run_files) {
    if (same_file(file, output)) throw std::runtime_error("出力が入力と同じパスです（末尾文字を設定してください）");
    for (const QString& other : run_files) {
        if (same_file(other, output))
            throw std::runtime_error(
                QStringLiteral("出力先が別の入力ファイルと同じです（%1）").arg(QFileInfo(other).fileName()).toStdString());
    }
}

// Thrown by a cancelled question, through the fill, to the run's loop.
struct RunStopped {};

// What one file of the run needs besides itself.
struct RunContext {
    const std::vector<Json>& templates;
    const QString& suffix;
    const AskAnswer& ask;
    const QStringList& files;
    const RunOptions& options;
    SealImages seals;  // read and decoded once per run
};

// Fills one file; throws with the message of its problem line. A file
// that gets no field writes nothing, so an earlier output stays.
FileOutcome fill_one(const QString& file, int index, const Choice& choice, const QString& output, RunContext& run) {
    const QString base = QFileInfo(file).fileName();
    PromptCache answers;
    const auto ask_prompts = [&] {
        for (const QString& label : gather_prompts(*choice.tpl)) {
            const std::optional<QString> answer = run.ask(PromptQuestion{base, label, index, int(run.files.size())});
            if (!answer) throw RunStopped{};
            answers.insert(label, *answer);
        }
    };
    QStringList notes;
    const int written = fill_pdf(file, output, *choice.tpl, answers, &notes, FillOptions{&run.seals, false, ask_prompts});
    FileOutcome outcome{file, written > 0 ? output : QString(), written, std::nullopt, {}};
    if (written == 0) outcome.problem = file_line(file, QStringLiteral("記入箇所がありません"));
    // A form sent without its seal, or with a field that does not show,
    // must not pass unnoticed.
    for (const QString& note : notes) outcome.warnings << file_line(file, note);
    return outcome;
}

FileOutcome run_one(const QString& file, int index, RunContext& run) {
    const QString output = out_path(file, run.suffix);
    if (!run.options.replace_existing && QFileInfo::exists(output))
        return {file, {}, 0, std::nullopt, {file_line(file, QStringLiteral("既存のためスキップ"))}};
    const Assignment assigned = assign_template(file, run.templates);
    if (!assigned.choice) return {file, {}, 0, assigned.problem, {}};
    try {
        check_output(file, output, run.files);
        return fill_one(file, index, *assigned.choice, output, run);
    } catch (const std::exception& e) {
        return {file, {}, 0, file_line(file, QString::fromUtf8(e.what())), {}};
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

QString BatchResult::summary() const {
    QString text = stopped() ? QStringLiteral("中止: %1 件を記入、未処理 %2 件").arg(done).arg(not_done.size())
                             : QStringLiteral("完了: %1 件").arg(done);
    QStringList lines = problems + warnings;
    for (const QString& file : not_done) lines << file_line(file, QStringLiteral("未処理"));
    if (!lines.isEmpty()) text += QStringLiteral("\n\n【エラー / 警告】\n") + lines.join(QLatin1Char('\n'));
    return text;
}

namespace {

// Where the detail in a line's closing parentheses starts, when that detail
// is all ASCII (MuPDF's or the system's English); -1 otherwise.
qsizetype english_detail_at(const QString& line) {
    if (!line.endsWith(QStringLiteral("）"))) return -1;
    const qsizetype open = line.lastIndexOf(QStringLiteral("（"));
    if (open < 0) return -1;
    const QStringView detail = QStringView(line).mid(open + 1, line.size() - open - 2);
    const bool english = !detail.isEmpty() && std::all_of(detail.begin(), detail.end(), [](QChar c) { return c.unicode() < 0x80; });
    return english ? open : -1;
}

}  // namespace

BatchResult::Shown BatchResult::shown() const {
    const QStringList lines = summary().split(QLatin1Char('\n'));
    QStringList text;
    QStringList details;
    for (const QString& line : lines) {
        const qsizetype at = english_detail_at(line);
        if (at < 0) {
            text << line;
            continue;
        }
        text << line.left(at);
        details << line.section(QStringLiteral(": "), 0, 0) + QStringLiteral(": ") + line.mid(at + 1, line.size() - at - 2);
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
    BatchResult result;
    RunContext run{templates, suffix, ask, files, options, {}};
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (options.stop_requested && options.stop_requested()) {
            result.not_done = files.mid(i);
            break;
        }
        if (options.starting) options.starting(int(i) + 1, files[i]);
        FileOutcome outcome;
        try {
            outcome = run_one(files[i], int(i) + 1, run);
        } catch (const RunStopped&) {
            result.not_done = files.mid(i);
            break;
        }
        // Only a file skipped for its existing output has neither a problem nor a field.
        const bool skipped = !outcome.problem && outcome.written == 0;
        if (outcome.problem)
            result.problems << *outcome.problem;
        else if (!skipped)
            ++result.done;
        result.warnings << outcome.warnings;
        if (report) report(outcome);
    }
    return result;
}

}  // namespace kakiro::batch
