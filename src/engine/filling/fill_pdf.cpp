#include "engine/filling/fill_pdf.h"

#include <set>

#include "engine/filling/page_filling.h"
#include "engine/fonts/embedded_face.h"
#include "engine/paths.h"
#include "engine/records/field_record.h"
#include "engine/records/template_file.h"

namespace kakiro {

int fill_pdf(const QString& in_path, const QString& out_path, const Json& tpl, PromptCache& prompt_cache,
             QStringList* warnings, const FillOptions& options) {
    if (same_file(in_path, out_path)) throw FillError("出力先が入力ファイルと同じです");
    const pdf::Document doc = pdf::Document::open(in_path);
    doc.separate_repeated_pages();
    // Each page a field stands on loaded once for the whole fill; the others
    // are not loaded at all. A file without a page to write on is broken,
    // whatever the template.
    std::set<int> on_pages;
    for (const Json& field : template_fields(tpl)) on_pages.insert(field_page(field));
    const pdf::LoadedPages loaded = doc.load_pages([&on_pages](int index) { return on_pages.count(index) > 0; });
    const QList<int>& unreadable = loaded.unreadable;
    if (unreadable.size() == doc.page_count()) throw pdf::PdfError("PDF に読めるページがありません（壊れている可能性があります）");
    if (options.before_fields) options.before_fields();
    SealImages library_now;
    QStringList notes;
    const bool embedding = options.embed_fonts || embeds_fonts(tpl);
    PageFilling filling(loaded, in_path, prompt_cache, options.seals ? *options.seals : library_now,
                        {options.pickups, embedding ? EmbeddedFace::find() : nullptr,
                         {options.sequence_ordinal, options.sequence_start}});
    int written = 0;
    for (const Json& field : template_fields(tpl)) {
        const qsizetype before = notes.size();
        if (filling.write(field, notes))
            ++written;
        else if (options.unwritten)
            *options.unwritten << notes.mid(before);
    }
    for (const int index : unreadable) notes << QStringLiteral("%1 ページ目を読めないため除きました").arg(index + 1);
    const bool writes = written > 0 || options.write_when_empty;
    if (writes) notes << filling.finish();
    if (warnings) *warnings << notes;
    if (!writes) return 0;
    doc.save(out_path);
    return written;
}

}  // namespace kakiro
