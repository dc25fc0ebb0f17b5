#include "engine/filling/fill_pdf.h"

#include <map>

#include "engine/filling/text_runs.h"
#include "engine/paths.h"
#include "engine/pdf/page_writer.h"
#include "engine/records/field_record.h"
#include "engine/records/template_file.h"
#include "engine/stores/stamp_library.h"

namespace kakiro {
namespace {

QPointF required_position(const Json& field) {
    const std::optional<QPointF> position = field_position(field);
    if (!position) throw FillError("座標（x, y）のないフィールドがあるため記入できません");
    return *position;
}

// One writer per page, made when the page gets its first field.
class PageWriters {
public:
    explicit PageWriters(const pdf::Document& doc) : doc_(doc) {}

    pdf::PageWriter& at(int index) {
        auto it = writers_.find(index);
        if (it == writers_.end()) it = writers_.emplace(index, pdf::PageWriter(doc_.page(index))).first;
        return it->second;
    }
    void finish() {
        for (auto& [index, writer] : writers_) writer.finish();
    }

private:
    const pdf::Document& doc_;
    std::map<int, pdf::PageWriter> writers_;
};

}  // namespace

int fill_pdf(const QString& in_path, const QString& out_path, const Json& tpl, PromptCache& prompt_cache,
             QStringList* missing_seals) {
    const auto seal_missing = [&](const Json& field) {
        if (missing_seals && !missing_seals->contains(field_seal_name(field))) *missing_seals << field_seal_name(field);
    };
    if (same_file(in_path, out_path)) throw FillError("出力先が入力ファイルと同じです");
    const pdf::Document doc = pdf::Document::open(in_path);
    // A file without a page to write on is broken, whatever the template.
    if (doc.readable_page_count() == 0) throw pdf::PdfError("PDF に読めるページがありません（壊れている可能性があります）");
    const QMap<QString, QByteArray> seals = stamps_map();
    const int page_count = doc.page_count();
    PageWriters pages(doc);
    int written = 0;
    for (const Json& field : template_fields(tpl)) {
        const int page = field_page(field);
        if (page < 0 || page >= page_count) continue;
        if (field_type(field) == QLatin1String("image")) {
            const QByteArray seal = seals.value(field_stamp_id(field));
            if (seal.isEmpty()) {
                seal_missing(field);
                continue;
            }
            try {
                pages.at(page).add_image(required_position(field), QSizeF(field_w(field), field_h(field)), seal);
            } catch (const pdf::ImageTooLarge&) {
                seal_missing(field);  // a seal no registration accepts counts as not registered
                continue;
            }
        } else {
            const QString text = resolve_value(field, in_path, prompt_cache, &doc);
            if (text.isEmpty()) continue;
            insert_text_autofont(pages.at(page), required_position(field), text, field_fontsize(field));
        }
        ++written;
    }
    pages.finish();
    doc.save(out_path);
    return written;
}

}  // namespace kakiro
