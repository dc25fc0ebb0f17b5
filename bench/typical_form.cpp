/*
 * Makes fixed benchmark input: a two-page text PDF and a template whose fields lie on those pages.
 * The image field refers to its seal by stamp id, so the PNG is written first, then registered,
 * and only then are the fields built. Field pages count from 0, so 0 and 1 are the only ones the
 * form has.
 */
#include "typical_form.h"

#include <stdexcept>

#include "engine/records/template_file.h"
#include "engine/stores/stamp_library.h"
#include "pdf_fixture.h"
#include "test_files.h"

namespace kakiro::bench {

void write_typical_form(const QString& path) {
    QList<testing::FixturePage> pages(2);
    for (testing::FixturePage& page : pages) {
        page.texts.append({72, 780, 20, "Invoice"});
        for (int line = 0; line < 45; ++line)
            page.texts.append({72, 740.0 - 15 * line, 10, "Item " + QByteArray::number(line) + "  Description of the goods  1,000  Remarks"});
    }
    testing::write_pdf(path, pages);
}

Json typical_template(const QString& seal_png) {
    testing::write_bytes(seal_png, testing::png_bytes(120, 120));
    const std::optional<QString> id = add_stamp(QStringLiteral("代表者印"), seal_png);
    // Without an id the image field would have nothing to refer to, so no template is built.
    if (!id) throw std::runtime_error("cannot register the benchmark seal");
    Json fields = Json::array();
    const char* texts[] = {"株式会社 見本商事", "御中", "合計 1,000円", "東京都千代田区1-2-3", "担当: 山田"};
    for (int i = 0; i < 5; ++i)
        fields.push_back(Json{{"type", "fixed"}, {"fontsize", 10}, {"value", texts[i]}, {"page", 0}, {"x", 300}, {"y", 100 + 20 * i}});
    fields.push_back(Json{{"type", "today"}, {"parts", Json::array({"year_w", "month", "day"})}, {"sep", "kanji"}, {"page", 0}, {"x", 400}, {"y", 60}});
    fields.push_back(Json{{"type", "filename"}, {"page", 0}, {"x", 72}, {"y", 60}});
    fields.push_back(Json{{"type", "prompt"}, {"label", "件名"}, {"page", 1}, {"x", 72}, {"y", 100}});
    fields.push_back(Json{{"type", "pickup"}, {"src_rect", Json::array({60, 50, 300, 80})}, {"page", 1}, {"x", 300}, {"y", 120}});
    fields.push_back(Json{{"type", "fixed"}, {"value", "No. 2026-0001"}, {"page", 1}, {"x", 400}, {"y", 140}});
    fields.push_back(Json{{"type", "image"}, {"stamp_id", to_utf8(*id)}, {"page", 0}, {"x", 480}, {"y", 90}, {"w", 50}, {"h", 50}});
    return build_template(QStringLiteral("bench"), fields, Json::object());
}

}  // namespace kakiro::bench
