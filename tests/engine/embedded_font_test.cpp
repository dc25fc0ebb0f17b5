// Filled forms that embed their Japanese font look the same in every
// reader, also on a machine without Japanese fonts.

#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>

#include "checking_tools.h"
#include "engine/filling/fill_pdf.h"
#include "engine/filling/text_runs.h"
#include "engine/fonts/embedded_face.h"
#include "engine/pdf/document.h"
#include "engine/records/template_file.h"
#include "pdf_fixture.h"
#include "temp_home.h"
#include "test_files.h"

namespace kakiro {
namespace {

using testing::Renderer;

struct Placed {
    const char* text;
    double x;
    double y;  // baseline, from the page's top
    double size;
};

// Japanese, ASCII and both, at sizes a form uses.
const std::vector<Placed> FIELDS = {
    {"株式会社 見本商事 御中", 72, 100, 14},
    {"No. 2026-0001", 72, 150, 11},
    {"合計 1,000円（税込）", 300, 200, 12},
    {"髙橋 﨑山 ①②", 72, 260, 18},
};

Json fields_json(const std::vector<Placed>& placed) {
    Json fields = Json::array();
    for (const Placed& p : placed)
        fields.push_back(Json{{"type", "fixed"}, {"value", p.text}, {"x", p.x}, {"y", p.y}, {"fontsize", p.size}});
    return fields;
}

// The dark pixels of `image` inside `box` (page points at 72 dpi).
QImage dark_mask(const QImage& image, const QRect& box) {
    QImage mask(box.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            mask.setPixel(x, y, qGray(image.pixel(box.x() + x, box.y() + y)) < 128 ? 255 : 0);
    return mask;
}

int count_dark(const QImage& mask) {
    int dark = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) dark += qGray(mask.pixel(x, y)) > 0 ? 1 : 0;
    return dark;
}

bool dark_near(const QImage& mask, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint at(x + dx, y + dy);
            if (mask.rect().contains(at) && qGray(mask.pixel(at)) > 0) return true;
        }
    return false;
}

// The share of the dark pixels of either mask with no dark pixel of the
// other within one pixel: readers round glyph edges and positions apart.
double difference(const QImage& a, const QImage& b) {
    int unmatched = 0;
    int dark = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const bool in_a = qGray(a.pixel(x, y)) > 0;
            const bool in_b = qGray(b.pixel(x, y)) > 0;
            dark += (in_a ? 1 : 0) + (in_b ? 1 : 0);
            unmatched += (in_a && !dark_near(b, x, y) ? 1 : 0) + (in_b && !dark_near(a, x, y) ? 1 : 0);
        }
    return dark == 0 ? 0 : double(unmatched) / dark;
}

class EmbeddedFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(EmbeddedFace::find(), nullptr) << "scripts/setup.sh installs fonts-morisawa-bizud-gothic";
        testing::write_pdf(form(), {testing::FixturePage{}});
    }

    QString form() const { return home.file("form.pdf"); }

    // Fills the form with `placed`; the template embeds the font when asked.
    QString filled(const QString& name, const std::vector<Placed>& placed, std::optional<bool> embed,
                   QStringList* warnings = nullptr) {
        Json tpl = build_template(QStringLiteral("t"), fields_json(placed), Json::object());
        if (embed) tpl["embed_fonts"] = *embed;
        const QString out = home.file(name);
        PromptCache answers;
        EXPECT_EQ(fill_pdf(form(), out, tpl, answers, warnings), int(placed.size()));
        return out;
    }

    // Where a field's text lies on the page, with a little room around it.
    static QRect box_of(const Placed& p) {
        const double width = written_width(QString::fromUtf8(p.text), p.size, EmbeddedFace::find());
        return QRect(int(p.x) - 2, int(p.y - p.size * 1.1), int(width) + 4, int(p.size * 1.5));
    }

    testing::TempHome home;
};

TEST_F(EmbeddedFontTest, every_reader_draws_the_fields_alike_also_without_japanese_fonts) {
    const QString embedded = filled("embedded.pdf", FIELDS, true);
    const QImage reference = testing::render_page(Renderer::MuPdf, embedded, 0);
    ASSERT_FALSE(reference.isNull());
    for (const Renderer renderer : {Renderer::Ghostscript, Renderer::Poppler, Renderer::PopplerWithoutFonts}) {
        const QImage drawn = testing::render_page(renderer, embedded, 0);
        ASSERT_FALSE(drawn.isNull()) << int(renderer);
        for (const Placed& p : FIELDS) {
            const QImage expected = dark_mask(reference, box_of(p));
            const QImage seen = dark_mask(drawn, box_of(p));
            EXPECT_GT(count_dark(expected), 20) << p.text;
            // Anti-aliasing differs from reader to reader at the glyphs' edges.
            EXPECT_LT(difference(expected, seen), 0.1) << p.text << " in renderer " << int(renderer);
        }
    }
    // Without the font in the file, poppler on such a machine draws none of the Japanese.
    const QString plain = filled("plain.pdf", FIELDS, std::nullopt);
    const QImage bare = testing::render_page(Renderer::PopplerWithoutFonts, plain, 0);
    ASSERT_FALSE(bare.isNull());
    EXPECT_EQ(count_dark(dark_mask(bare, box_of(FIELDS[0]))), 0);
}

TEST_F(EmbeddedFontTest, the_font_is_embedded_once_cut_down_with_its_text) {
    testing::write_pdf(form(), {testing::FixturePage{}, testing::FixturePage{}});
    Json tpl = build_template(QStringLiteral("t"), fields_json(FIELDS), Json::object());
    Json more = fields_json(FIELDS);
    for (Json& field : more) field["page"] = 1;
    for (const Json& field : more) tpl["fields"].push_back(field);
    tpl["embed_fonts"] = true;
    PromptCache answers;
    const QString out = home.file("twice.pdf");
    ASSERT_EQ(fill_pdf(form(), out, tpl, answers), 8);

    int code = 0;
    const QString fonts = testing::run_tool("pdffonts", {out}, &code);
    const QStringList embedded_lines = fonts.split('\n').filter(QRegularExpression("CID TrueType +Identity-H +yes yes yes"));
    EXPECT_EQ(embedded_lines.size(), 1) << fonts.toStdString();  // once per file, subset, with /ToUnicode
    EXPECT_TRUE(embedded_lines.value(0).contains(QRegularExpression("^[A-Z]{6}\\+"))) << fonts.toStdString();
    // Far smaller than the font it was cut from (several megabytes): a few
    // dozen glyphs, written once for both pages.
    const QString objects = testing::run_tool("mutool", {"show", out, "grep"}, &code);
    const QRegularExpressionMatch length = QRegularExpression("/Length1 (\\d+)").match(objects);
    ASSERT_TRUE(length.hasMatch()) << objects.toStdString();
    EXPECT_LT(length.captured(1).toInt(), 200000);
    EXPECT_LT(QFileInfo(out).size(), 60000);
    for (int page = 0; page < 2; ++page) {
        const QString text = pdf::Document::open(out).page(page).text();
        for (const Placed& p : FIELDS) {
            EXPECT_TRUE(text.simplified().remove(' ').contains(QString::fromUtf8(p.text).remove(' ')))
                << p.text << " on page " << page << ": " << text.toStdString();
        }
    }
}

TEST_F(EmbeddedFontTest, a_character_the_font_lacks_is_named_and_written_all_the_same) {
    QStringList warnings;
    const QString out = filled("lacking.pdf", {{"吉野家と𠮷野家", 72, 100, 14}}, true, &warnings);
    EXPECT_EQ(warnings, QStringList{QString::fromUtf8("フォントにない文字があります: 𠮷")});
    int code = 0;
    const QString fonts = testing::run_tool("pdffonts", {out}, &code);
    EXPECT_TRUE(fonts.contains("Gothic-UniJIS-UTF16-H")) << fonts.toStdString();  // 𠮷 as before
    EXPECT_TRUE(pdf::Document::open(out).page(0).text().contains(QString::fromUtf8("吉野家と")));
}

// A dated seal's texts are written in the embedded font too.
TEST_F(EmbeddedFontTest, a_dated_seal_writes_its_texts_in_the_embedded_font) {
    Json tpl = build_template(QStringLiteral("t"), Json::parse(R"([{"type": "date_seal", "top": "受付", "bottom": "山田",
                                                                     "x": 100, "y": 100}])"),
                              Json::object());
    tpl["embed_fonts"] = true;
    PromptCache answers;
    const QString out = home.file("seal.pdf");
    ASSERT_EQ(fill_pdf(form(), out, tpl, answers), 1);
    int code = 0;
    const QString fonts = testing::run_tool("pdffonts", {out}, &code);
    EXPECT_TRUE(fonts.contains("CID TrueType")) << fonts.toStdString();
    EXPECT_FALSE(fonts.contains("Gothic-UniJIS")) << fonts.toStdString();
    EXPECT_TRUE(pdf::Document::open(out).page(0).text().contains(QStringLiteral("受付")));
}

TEST_F(EmbeddedFontTest, off_by_default_and_off_when_false) {
    const QString without = filled("without.pdf", FIELDS, std::nullopt);
    const QString off = filled("off.pdf", FIELDS, false);
    EXPECT_EQ(testing::read_bytes(without), testing::read_bytes(off));
    int code = 0;
    EXPECT_FALSE(testing::run_tool("pdffonts", {without}, &code).contains("CID TrueType"));
}

}  // namespace
}  // namespace kakiro
