#include "cli/fill_command.h"

#include <QFileInfo>
#include <QThread>

#include <algorithm>

#include "engine/batch/batch_run.h"
#include "engine/batch/template_set.h"
#include "engine/records/template_file.h"

namespace kakiro::cli {
namespace {

// The templates of the run: the one given, or those of the folder with
// what the summary says of them.
batch::FolderTemplates load_templates(const FillOptions& options) {
    if (!options.template_file.isEmpty()) {
        try {
            return {{read_template(options.template_file)}, 0, {}};
        } catch (const JsonFileError& e) {
            throw UsageError(e.what());
        }
    }
    if (!QFileInfo(options.folder).isDir())
        throw UsageError(QStringLiteral("フォルダがありません: %1").arg(options.folder).toStdString());
    batch::FolderTemplates loaded = batch::load_template_folder(options.folder);
    if (loaded.templates.empty()) {
        const QString none = QStringLiteral("テンプレートが見つかりません: %1").arg(options.folder);
        throw UsageError((QStringList{none} + loaded.unreadable).join(QLatin1Char('\n')).toStdString());
    }
    return loaded;
}

// One line per PDF: the template it would be filled with, or its problem.
int dry_run(const FillOptions& options, const batch::FolderTemplates& loaded, QTextStream& out) {
    int status = loaded.unreadable.isEmpty() ? EXIT_ALL_FILLED : EXIT_PROBLEMS;
    for (const QString& line : loaded.unreadable) out << line << '\n';
    for (const QString& file : options.pdfs) {
        const batch::Assignment assigned = batch::assign_template(file, loaded.templates);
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

int fill(const FillOptions& options, const batch::FolderTemplates& loaded, QTextStream& out, QTextStream& err) {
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
    run.template_warnings = loaded.unreadable;
    if (!options.folder.isEmpty()) run.template_notes = loaded.notes();
    // An answer given empty is a deliberate blank; one not given is not.
    run.answered = [&](const QString& label) { return options.answers.contains(label); };
    const batch::BatchResult result =
        batch::run_batch(options.pdfs, loaded.templates, options.suffix, answer, report, run);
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
    batch::FolderTemplates loaded;
    try {
        loaded = load_templates(options);
    } catch (const UsageError& e) {
        err << "kakiro-fill: " << QString::fromUtf8(e.what()) << '\n';
        return EXIT_USAGE;
    }
    return options.dry_run ? dry_run(options, loaded, out) : fill(options, loaded, out, err);
}

}  // namespace kakiro::cli
