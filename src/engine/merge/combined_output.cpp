/*
 * Fills one open form once per row and gathers the copies in a single PDF. fill_combined drives
 * the run: it opens the form, starts the output, fills the rows in order and saves last. Each row
 * begins a copy in the writer, which is then kept or dropped by the row's outcome. A failing row
 * costs only itself, while a cancelled question or a stop request gives up the whole file.
 */
#include "engine/merge/combined_output.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

#include "engine/clock.h"
#include "engine/filling/form_filling.h"
#include "engine/filling/page_filling.h"
#include "engine/pdf/form.h"
#include "engine/fonts/embedded_face.h"
#include "engine/paths.h"
#include "engine/pdf/combined_writer.h"
#include "engine/pdf/document.h"
#include "engine/records/template_file.h"

namespace kakiro::merge {
namespace {

// A cancelled question: this row and the rest are not done.
struct Cancelled {};

// Holds what the rows share: the open form, its seals, pickups and font, and the writer.
// start_output must come before the first fill_row, since writer_ is empty until then, and save
// comes once after the last. The form, template, ask and options are kept as references and must
// outlive the object.
class Combined {
public:
    Combined(const QString& form, const Json& tpl, const batch::AskAnswer& ask, const batch::RunOptions& options)
        : form_(form), tpl_(tpl), fields_(template_fields(tpl)), ask_(ask), options_(options), doc_(pdf::Document::open(form)) {
        doc_.separate_repeated_pages();
        const pdf::LoadedPages loaded = doc_.load_pages();
        // One readable page is enough to go on; pages that cannot be read are noted row by row in
        // fill_copy.
        if (loaded.unreadable.size() == doc_.page_count())
            throw pdf::PdfError("PDF に読めるページがありません（壊れている可能性があります）");
        pickups_ = read_pickups(loaded, tpl);
        if (options.embed_fonts || embeds_fonts(tpl)) embedded_ = EmbeddedFace::find();
    }

    // Starts the file the rows are written to.
    void start_output(const QString& output) { writer_.emplace(doc_, output); }

    // Writes row `index`'s fields on its copy of the form, and the copy to
    // the file when the row is written; the outcome names the row.
    batch::FileOutcome fill_row(int index, const QString& name, PromptCache answers, int count) {
        // Each copy begun is ended by exactly one keep or drop. A Cancelled passes straight
        // through here, so fill_copy drops the copy itself in that case.
        const int first_page = writer_->begin_copy();
        batch::FileOutcome outcome = fill_copy(first_page, index, name, std::move(answers), count);
        if (outcome.problem)
            writer_->drop_copy();
        else
            writer_->keep_copy();
        return outcome;
    }

    // Writes the rest of the file with a bookmark per row written; the
    // form's fields are all drawn into the pages by then.
    void save(const QStringList& titles) {
        pdf::Form::drop(doc_);
        writer_->finish(titles);
    }

private:
    batch::FileOutcome fill_copy(int first_page, int index, const QString& name, PromptCache answers, int count) {
        batch::FileOutcome outcome{name, {}, 0, std::nullopt, {}, std::nullopt};
        // Declared outside the try, so notes gathered before a failure still reach the row's
        // warnings.
        QStringList notes;
        const SequencePlace place = options_.sequence_place(index);
        try {
            // Rows count from 0 here but from 1 for the person asked: index 0 of 3 rows is asked
            // as 1 of 3.
            if (!batch::ask_missing(tpl_, answers, name, index + 1, count, ask_, options_, outcome.warnings)) throw Cancelled{};
            pdf::LoadedPages pages;
            for (int page = 0; page < writer_->form_pages(); ++page) {
                try {
                    pages.pages.emplace_back(doc_.page(first_page + page));
                } catch (const pdf::PdfError&) {
                    // The empty entry holds the page's place, so later pages keep their numbers.
                    // If page 2 of 3 is unreadable, the third still sits at position 2.
                    pages.pages.emplace_back(std::nullopt);
                    notes << QStringLiteral("%1 ページ目を読めないため除きました").arg(page + 1);
                }
            }
            // Each copy's fields are drawn into its pages: one name on every
            // row would otherwise share one value, and the file is for printing.
            pdf::Form fields = pdf::Form::read(doc_, first_page, writer_->form_pages());
            FormFilling form_filling(fields, embedded_);
            PageFilling filling(pages, form_, answers, seals_, {&pickups_, embedded_, place, &form_filling});
            for (const Field& field : fields_) {
                if (filling.write(field, notes)) ++outcome.written;
            }
            if (options_.form_values) {
                for (const auto& [field, value] : options_.form_values(index))
                    outcome.written += form_filling.fill(field, value, notes) ? 1 : 0;
            }
            // With nothing written, drawing and flattening are skipped, as the row is turned into
            // a problem below and its copy dropped.
            if (outcome.written > 0) {
                form_filling.draw_missing(options_.form_values ? options_.form_values(index) : std::map<QString, QString>(), notes);
                // Page numbers inside a copy start at 0, while the document's run on: with
                // first_page 4, page 1 of the copy is the document's page 5.
                filling.flatten(fields, [&](int page) { return pdf::PageWriter::unloaded(doc_, first_page + page); }, false);
                notes << filling.finish();
            }
        } catch (const Cancelled&) {
            writer_->drop_copy();
            throw;
        } catch (const std::exception& e) {
            outcome.problem = batch::file_line(name, QString::fromUtf8(e.what()));
        }
        // A problem caught above is left as it is, so the row reports the real cause and not
        // merely that nothing was written.
        if (!outcome.problem && outcome.written == 0)
            outcome.problem = batch::file_line(name, QStringLiteral("記入箇所がありません"));
        for (const QString& note : notes) outcome.warnings << batch::file_line(name, note);
        return outcome;
    }

    const QString& form_;
    const Json& tpl_;
    const std::vector<Field> fields_;  // read once for every row
    const batch::AskAnswer& ask_;
    const batch::RunOptions& options_;
    pdf::Document doc_;
    SealImages seals_;
    PickupCache pickups_;  // read once: every row's pages are copies of the form's
    const EmbeddedFace* embedded_ = nullptr;
    // Declared after doc_, which it is built on, so it is destroyed first.
    std::optional<pdf::CombinedWriter> writer_;
};

// Warnings are passed on for failed rows as well as written ones.
void add_outcome(batch::BatchResult& result, const batch::FileOutcome& outcome) {
    if (outcome.problem)
        result.problems << *outcome.problem;
    else
        ++result.done;
    result.warnings << outcome.warnings;
}

}  // namespace

batch::BatchResult fill_combined(const QString& form, const Json& tpl, const std::vector<CombinedRow>& rows,
                                 const std::function<PromptCache(int)>& answers, const QString& output,
                                 const batch::AskAnswer& ask,
                                 const std::function<void(const batch::FileOutcome&)>& report,
                                 const batch::RunOptions& options) {
    const clock::RunMoment moment(options.date);
    batch::BatchResult result;
    result.notes = options.template_notes;
    result.warnings = options.template_warnings;
    if (const std::optional<QString> problem = batch::embedding_problem({tpl}, options)) result.warnings.prepend(*problem);
    const QString base = QFileInfo(output).fileName();
    // Checked before anything is opened, so a form named as its own output is left untouched.
    if (same_file(form, output)) {
        result.problems << batch::file_line(output, QStringLiteral("出力先が入力ファイルと同じです"));
        return result;
    }
    // Opened in a try of its own so that a failure is reported against the form; later failures
    // are reported against the output.
    std::optional<Combined> opened;
    try {
        opened.emplace(form, tpl, ask, options);
    } catch (const std::exception& e) {
        result.problems << batch::file_line(form, QString::fromUtf8(e.what()));
        return result;
    }
    Combined& combined = *opened;
    try {
        combined.start_output(output);
        QStringList titles;
        bool stopped = false;
        for (size_t i = 0; i < rows.size(); ++i) {
            // Asked before each row only: a stop requested during the last row comes too late, and
            // the file is still saved.
            stopped = options.stop_requested && options.stop_requested();
            if (stopped) break;
            if (options.starting) options.starting(int(i) + 1, rows[i].name);
            batch::FileOutcome outcome;
            try {
                // Any exception from answers() other than Cancelled reaches the outer catch and
                // ends the run, not just this row.
                outcome = combined.fill_row(int(i), rows[i].name, answers(int(i)), int(rows.size()));
            } catch (const Cancelled&) {
                stopped = true;
                break;
            }
            if (!outcome.problem) {
                outcome.output = output;
                // Titles are added only for rows whose copy was kept, so the two stay in step: if
                // row 2 of 3 fails, the bookmarks are those of rows 1 and 3.
                titles << rows[i].title;
            }
            add_outcome(result, outcome);
            if (report) report(outcome);
        }
        // Row results gathered so far are withdrawn, since their pages exist in no finished file.
        // With 5 rows stopped after 2, done returns to 0 and all 5 names are listed as not done.
        if (stopped) {
            // Nothing is written: every row, filled or not, is still to do.
            result.notes << QStringLiteral("中止したため %1 は書き出していません").arg(base);
            result.done = 0;
            result.problems.clear();
            result.warnings.clear();
            for (const CombinedRow& row : rows) result.not_done << row.name;
            return result;
        }
        // When every row failed, or there were none, save is not called and no output is listed.
        if (result.done > 0) {
            combined.save(titles);
            result.outputs << output;
            result.notes << QStringLiteral("書き出したファイル: %1").arg(QDir::toNativeSeparators(output));
        }
    } catch (const std::exception& e) {
        result.problems << batch::file_line(output, QString::fromUtf8(e.what()));
        // Rows already counted are lost with the file, so none may be reported as done; problems
        // and warnings of single rows remain.
        result.done = 0;
    }
    return result;
}

}  // namespace kakiro::merge
