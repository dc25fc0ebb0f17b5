#include "cli/fill_command.h"

#include <QFileInfo>
#include <QThread>

#include <algorithm>

#include "engine/batch/batch_run.h"
#include "engine/batch/template_set.h"
#include "engine/records/template_file.h"

namespace kakiro::cli {
namespace {

std::vector<Json> load_templates(const FillOptions& options) {
    if (!options.template_file.isEmpty()) {
        try {
            return {read_template(options.template_file)};
        } catch (const JsonFileError& e) {
            throw UsageError(e.what());
        }
    }
    if (!QFileInfo(options.folder).isDir())
        throw UsageError(QStringLiteral("フォルダがありません: %1").arg(options.folder).toStdString());
    std::vector<Json> templates = batch::load_template_folder(options.folder).templates;
    if (templates.empty())
        throw UsageError(QStringLiteral("テンプレートが見つかりません: %1").arg(options.folder).toStdString());
    return templates;
}

// One line per PDF: the template it would be filled with, or its problem.
int dry_run(const FillOptions& options, const std::vector<Json>& templates, QTextStream& out) {
    int status = EXIT_ALL_FILLED;
    for (const QString& file : options.pdfs) {
        const batch::Assignment assigned = batch::assign_template(file, templates);
        if (!assigned.choice) {
            out << assigned.problem << '\n';
            status = EXIT_PROBLEMS;
            continue;
        }
        const batch::Choice& choice = *assigned.choice;
        const QString how = choice.score ? QStringLiteral("一致 %1").arg(*choice.score, 0, 'f', 2)
                                         : QStringLiteral("判定なし");
        out << batch::file_line(file, batch::display_name(*choice.tpl) + QStringLiteral("（%1）").arg(how)) << '\n';
    }
    return status;
}

int fill(const FillOptions& options, const std::vector<Json>& templates, QTextStream& out, QTextStream& err) {
    const qsizetype total = options.pdfs.size();
    qsizetype index = 0;
    const auto report = [&](const batch::FileOutcome& outcome) {
        err << QStringLiteral("[%1/%2] ").arg(++index).arg(total);
        if (outcome.problem)
            err << *outcome.problem << '\n';
        else
            err << QFileInfo(outcome.file).fileName() << " -> " << outcome.output
                << QStringLiteral("（%1 箇所）").arg(outcome.written) << '\n';
        err.flush();
    };
    const auto answer = [&](const batch::PromptQuestion& question) -> std::optional<QString> {
        return options.answers.value(question.label);
    };
    batch::RunOptions run;
    run.jobs = options.jobs > 0 ? options.jobs : std::max(1, QThread::idealThreadCount());
    const batch::BatchResult result = batch::run_batch(options.pdfs, templates, options.suffix, answer, report, run);
    out << result.summary() << '\n';
    // An unattended run must notice a form that went out without a field.
    return result.problems.isEmpty() && result.warnings.isEmpty() ? EXIT_ALL_FILLED : EXIT_PROBLEMS;
}

}  // namespace

int run_fill_command(const FillOptions& options, QTextStream& out, QTextStream& err) {
    if (options.help) {
        out << usage_text();
        return EXIT_ALL_FILLED;
    }
    std::vector<Json> templates;
    try {
        templates = load_templates(options);
    } catch (const UsageError& e) {
        err << "kakiro-fill: " << QString::fromUtf8(e.what()) << '\n';
        return EXIT_USAGE;
    }
    return options.dry_run ? dry_run(options, templates, out) : fill(options, templates, out, err);
}

}  // namespace kakiro::cli
