#include "engine/batch/batch_run.h"

#include <QFileInfo>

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

// Fills one file; throws with the message of its problem line. A file
// that gets no field writes nothing, so an earlier output stays.
FileOutcome fill_one(const QString& file, const Choice& choice, const QString& suffix, const AskAnswer& ask,
                     const QStringList& run_files, SealImages& seals) {
    const QString base = QFileInfo(file).fileName();
    const QString output = out_path(file, suffix);
    check_output(file, output, run_files);
    PromptCache answers;
    for (const QString& label : gather_prompts(*choice.tpl)) answers.insert(label, ask(base, label));
    QStringList notes;
    const int written = fill_pdf(file, output, *choice.tpl, answers, &notes, FillOptions{&seals, false});
    FileOutcome outcome{file, written > 0 ? output : QString(), written, std::nullopt, {}};
    if (written == 0) outcome.problem = file_line(file, QStringLiteral("記入箇所がありません"));
    // A form sent without its seal, or with a field that does not show,
    // must not pass unnoticed.
    for (const QString& note : notes) outcome.warnings << file_line(file, note);
    return outcome;
}

FileOutcome run_one(const QString& file, const std::vector<Json>& templates, const QString& suffix,
                    const AskAnswer& ask, const QStringList& run_files, SealImages& seals) {
    const Assignment assigned = assign_template(file, templates);
    if (!assigned.choice) return {file, {}, 0, assigned.problem, {}};
    try {
        return fill_one(file, *assigned.choice, suffix, ask, run_files, seals);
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
    QString text = QStringLiteral("完了: %1 件").arg(done);
    const QStringList lines = problems + warnings;
    if (!lines.isEmpty()) text += QStringLiteral("\n\n【エラー / 警告】\n") + lines.join(QLatin1Char('\n'));
    return text;
}

BatchResult run_batch(const QStringList& files, const std::vector<Json>& templates, const QString& suffix,
                      const AskAnswer& ask, const std::function<void(const FileOutcome&)>& report) {
    BatchResult result;
    SealImages seals;  // read and decoded once per run
    for (const QString& file : files) {
        const FileOutcome outcome = run_one(file, templates, suffix, ask, files, seals);
        if (outcome.problem)
            result.problems << *outcome.problem;
        else
            ++result.done;
        result.warnings << outcome.warnings;
        if (report) report(outcome);
    }
    return result;
}

}  // namespace kakiro::batch
