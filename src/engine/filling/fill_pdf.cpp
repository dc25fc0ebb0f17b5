#include "engine/filling/fill_pdf.h"

#include <set>

#include "engine/filling/form_filling.h"
#include "engine/filling/page_filling.h"
#include "engine/pdf/form.h"
#include "engine/fonts/embedded_face.h"
#include "engine/paths.h"
#include "engine/records/field.h"
#include "engine/records/template_file.h"

namespace kakiro {
namespace {

// Writes each value into the form's field of its name; how many were written.
int fill_form_values(FormFilling& filling, const std::map<QString, QString>& values, QStringList& notes) {
    int written = 0;
    for (const auto& [name, value] : values) written += filling.fill(name, value, notes) ? 1 : 0;
    return written;
}

}  // namespace

int fill_pdf(const QString& in_path, const QString& out_path, const Json& tpl, PromptCache& prompt_cache,
             QStringList* warnings, const FillOptions& options) {
    if (same_file(in_path, out_path)) throw FillError("出力先が入力ファイルと同じです");
    const pdf::Document doc = options.input_bytes ? pdf::Document::open_bytes(options.input_bytes) : pdf::Document::open(in_path);
    doc.separate_repeated_pages();
    // Each page a field stands on loaded once for the whole fill; the others
    // are not loaded at all. A pickup may read a widget's text, so its page
    // loads its annotations; nothing else of the fill reads them. A file
    // without a page to write on is broken, whatever the template.
    const std::vector<Field> fields = template_fields(tpl);
    std::set<int> on_pages;
    std::set<int> read_pages;
    for (const Field& field : fields) {
        on_pages.insert(field.page());
        if (field.is(FieldKind::Pickup)) read_pages.insert(field.page());
    }
    const pdf::LoadedPages loaded = doc.load_pages([&](int index) {
        if (!on_pages.count(index)) return pdf::PageLoad::Skip;
        return read_pages.count(index) ? pdf::PageLoad::Whole : pdf::PageLoad::WithoutAnnotations;
    });
    const QList<int>& unreadable = loaded.unreadable;
    if (unreadable.size() == doc.page_count()) throw pdf::PdfError("PDF に読めるページがありません（壊れている可能性があります）");
    if (options.before_fields) options.before_fields();
    SealImages library_now;
    QStringList notes;
    const bool embedding = options.embed_fonts || embeds_fonts(tpl);
    const EmbeddedFace* embedded = embedding ? EmbeddedFace::find() : nullptr;
    pdf::Form form = pdf::Form::read(doc);
    FormFilling form_filling(form, embedded);
    PageFilling filling(loaded, in_path, prompt_cache, options.seals ? *options.seals : library_now,
                        {options.pickups, embedded, {options.sequence_ordinal, options.sequence_start}, &form_filling});
    int written = 0;
    for (const Field& field : fields) {
        const qsizetype before = notes.size();
        if (filling.write(field, notes))
            ++written;
        else if (options.unwritten)
            *options.unwritten << notes.mid(before);
    }
    if (options.form_values) written += fill_form_values(form_filling, *options.form_values, notes);
    // Flattened, the form's widgets go under our fields; else a field a
    // widget paints over does not show, and is not counted as written.
    const bool flatten = options.flatten || flattens(tpl);
    if (!flatten) {
        const PageFilling::Hidden hidden = filling.hidden_under(form);
        written -= hidden.fields;
        notes << hidden.warnings;
        if (options.unwritten) *options.unwritten << hidden.warnings;
    }
    notes << form.problems();
    for (const int index : unreadable) notes << QStringLiteral("%1 ページ目を読めないため除きました").arg(index + 1);
    const bool writes = written > 0 || options.write_when_empty;
    if (writes) {
        if (form.is_signed()) notes << QStringLiteral("署名済みのPDFです。記入すると署名は無効になります");
        form_filling.draw_missing(options.form_values ? *options.form_values : std::map<QString, QString>(), notes);
        if (flatten)
            filling.flatten(form, [&doc](int index) { return pdf::PageWriter::unloaded(doc, index); }, true);
        else
            form.write_values();
        notes << filling.finish();
    }
    if (warnings) *warnings << notes;
    if (!writes) return 0;
    doc.save(out_path);
    return written;
}

}  // namespace kakiro
