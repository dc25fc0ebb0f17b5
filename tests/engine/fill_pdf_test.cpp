#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <sys/resource.h>
#include <unistd.h>

#include "engine/clock.h"
#include "engine/filling/fill_pdf.h"
#include "engine/filling/text_runs.h"
#include "engine/pdf/document.h"
#include "engine/pdf/form.h"
#include "engine/pdf/fonts.h"
#include "engine/pdf/page_copier.h"
#include "engine/records/template_file.h"
#include "engine/stores/stamp_library.h"
#include "checking_tools.h"
#include "many_fields.h"
#include "pdf_fixture.h"
#include "temp_home.h"
#include "test_files.h"

namespace kakiro {
namespace {

using testing::FixturePage;
using testing::run_tool;

Json text_field(int page, double x, double y, const char* value, double size = 12) {
    return Json{{"type", "fixed"}, {"fontsize", size}, {"font", "japan"}, {"value", value},
                {"page", page}, {"x", x}, {"y", y}};
}

Json template_of(const Json& fields) {
    return build_template(QStringLiteral("t"), fields, Json::object());
}

// The glyphs of a page read back by MuPDF, in the shown page's coordinates.
std::vector<pdf::Glyph> glyphs_of(const QString& path, int page) {
    return pdf::Document::open(path).page(page).glyphs();
}

const pdf::Glyph* find_glyph(const std::vector<pdf::Glyph>& glyphs, const QString& text) {
    for (const pdf::Glyph& g : glyphs) {
        if (g.text == text) return &g;
    }
    return nullptr;
}

class FillPdfTest : public ::testing::Test {
protected:
    void TearDown() override { clock::set_for_tests(std::nullopt); }

    QString fixture(const QString& name, const QList<FixturePage>& pages) {
        const QString path = home.file(name);
        testing::write_pdf(path, pages);
        return path;
    }
    QString out(const QString& name) const { return home.file(name); }

    testing::TempHome home;
    PromptCache answers;
};

TEST(TextRuns, SplitsAsciiAndOtherRuns) {
    const std::vector<TextRun> runs = split_runs(QStringLiteral("合計 1,000円"));
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "合計");
    EXPECT_EQ(runs[0].font, pdf::TextFont::Japanese);
    EXPECT_EQ(runs[1].text, " 1,000");
    EXPECT_EQ(runs[1].font, pdf::TextFont::Helvetica);
    EXPECT_EQ(runs[2].text, "円");
    EXPECT_TRUE(split_runs(QString()).empty());
    EXPECT_EQ(split_runs(QStringLiteral("a\U0001F600b")).size(), 3u);  // a character beyond 16 bits is one run
}

TEST_F(FillPdfTest, RunsAdvanceByEmsAndHelveticaWidths) {
    const QString in = fixture("in.pdf", {FixturePage{}});
    const int written = fill_pdf(in, out("out.pdf"), template_of(Json::array({text_field(0, 100, 200, "合計 1,000円", 10)})), answers);
    EXPECT_EQ(written, 1);
    const std::vector<pdf::Glyph> glyphs = glyphs_of(out("out.pdf"), 0);
    const pdf::Glyph* first = find_glyph(glyphs, "合");
    const pdf::Glyph* one = find_glyph(glyphs, "1");
    const pdf::Glyph* yen = find_glyph(glyphs, "円");
    ASSERT_TRUE(first && one && yen);
    EXPECT_NEAR(first->origin.x(), 100, 0.01);
    EXPECT_NEAR(first->origin.y(), 200, 0.01);
    // The blank starts the ASCII run at x + 2 ems; "1" follows the blank.
    EXPECT_NEAR(one->origin.x(), 100 + 20 + pdf::helvetica_width(u" ", 10), 0.01);
    EXPECT_NEAR(yen->origin.x(), 100 + 20 + pdf::helvetica_width(u" 1,000", 10), 0.01);
    EXPECT_NEAR(yen->origin.y(), 200, 0.01);
    // Helvetica's standard widths: blank 278, comma 278, digits 556 thousandths of an em.
    EXPECT_NEAR(pdf::helvetica_width(u" 1,000", 10), (278 + 4 * 556 + 278) / 100.0, 0.01);
}

TEST_F(FillPdfTest, TextLandsWhereShownOnRotatedAndOffsetPages) {
    FixturePage r90;
    r90.rotate = 90;
    FixturePage r180;
    r180.rotate = 180;
    FixturePage r270;
    r270.rotate = 270;
    FixturePage offset;
    offset.media_box = {100, 200, 700, 1042};
    FixturePage cropped_rotated;
    cropped_rotated.media_box = {0, 0, 600, 800};
    cropped_rotated.crop_box = std::array<double, 4>{50, 100, 550, 700};
    cropped_rotated.rotate = 90;
    FixturePage unbalanced;
    unbalanced.prefix = "2 0 0 2 30 30 cm";  // left in force by the page's own content
    const QString in = fixture("pages.pdf", {FixturePage{}, r90, r180, r270, offset, cropped_rotated, unbalanced});

    Json fields = Json::array();
    for (int page = 0; page < 7; ++page) fields.push_back(text_field(page, 100, 200, "Ab", 12));
    ASSERT_EQ(fill_pdf(in, out("out.pdf"), template_of(fields), answers), 7);

    // Where page point (100, 200) appears on each shown page, worked out by hand.
    const QPointF expected[] = {
        {100, 200},        // upright
        {842 - 200, 100},  // 90: the unrotated top-left goes to the top-right
        {495, 642},        // 180
        {200, 595 - 100},  // 270
        {100, 200},        // the box's own origin counts, not the user space origin
        {600 - 200, 100},  // crop 500 x 600 turned by 90
        {100, 200},        // the page's unbalanced matrix does not move ours
    };
    for (int page = 0; page < 7; ++page) {
        const std::vector<pdf::Glyph> glyphs = glyphs_of(out("out.pdf"), page);
        const pdf::Glyph* a = find_glyph(glyphs, "A");
        const pdf::Glyph* b = find_glyph(glyphs, "b");
        ASSERT_TRUE(a && b) << page;
        EXPECT_NEAR(a->origin.x(), expected[page].x(), 0.01) << page;
        EXPECT_NEAR(a->origin.y(), expected[page].y(), 0.01) << page;
        // Upright: the next letter follows to the right on the same baseline.
        EXPECT_NEAR(b->origin.x(), expected[page].x() + pdf::helvetica_width(u"A", 12), 0.01) << page;
        EXPECT_NEAR(b->origin.y(), expected[page].y(), 0.01) << page;
        EXPECT_NEAR(a->size, 12, 0.01) << page;
    }
}

TEST_F(FillPdfTest, SharedResourcesAndTheirNamesStayThePages) {
    // Two pages inherit one resource dictionary whose font is named as ours
    // would be, "KkHelv", but is Courier.
    const QString in = home.file("shared.pdf");
    testing::write_bytes(in, testing::pdf_from_objects({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [4 0 R 5 0 R] /Count 2 /Resources 8 0 R /MediaBox [0 0 595 842] >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
        "<< /Type /Page /Parent 2 0 R /Contents 6 0 R >>",
        "<< /Type /Page /Parent 2 0 R /Contents 7 0 R >>",
        testing::stream_object("BT /KkHelv 12 Tf 72 700 Td (One) Tj ET"),
        testing::stream_object("BT /KkHelv 12 Tf 72 700 Td (Two) Tj ET"),
        "<< /Font 9 0 R >>",
        "<< /KkHelv 3 0 R >>",
    }));
    ASSERT_EQ(fill_pdf(in, out("out.pdf"), template_of(Json::array({text_field(0, 72, 200, "Ours 合計")})), answers), 1);

    const pdf::Document doc = pdf::Document::open(out("out.pdf"));
    EXPECT_EQ(doc.page(1).text().trimmed(), "Two");
    const std::vector<pdf::Glyph> page0 = doc.page(0).glyphs();
    ASSERT_TRUE(find_glyph(page0, "O") && find_glyph(page0, "n") && find_glyph(page0, "合"));
    // The pages' own texts keep Courier (every letter 0.6 em wide), ours is Helvetica.
    const std::vector<pdf::Glyph> two = doc.page(1).glyphs();
    ASSERT_GE(two.size(), 2u);
    EXPECT_NEAR(two[1].origin.x() - two[0].origin.x(), 7.2, 0.01);
    const pdf::Glyph* n = find_glyph(page0, "n");
    const pdf::Glyph* e = find_glyph(page0, "e");
    ASSERT_TRUE(e);
    EXPECT_NEAR(e->origin.x() - n->origin.x(), 7.2, 0.01);  // "One" on page 0: still Courier
    int code = 0;
    const QString fonts = run_tool("pdffonts", {out("out.pdf")}, &code);
    EXPECT_TRUE(fonts.contains("Courier") && fonts.contains("Helvetica") && fonts.contains("CID")) << fonts.toStdString();
}

TEST_F(FillPdfTest, SealSitsInItsBoxWithTransparencyKept) {
    // 40 x 20 pixels: left half opaque red, right half transparent.
    const QString seal_file = home.file("seal.png");
    testing::write_bytes(seal_file, testing::png_bytes(40, 20));
    const std::optional<QString> id = add_stamp(QStringLiteral("印"), seal_file);
    ASSERT_TRUE(id);
    FixturePage rotated;
    rotated.rotate = 90;
    const QString in = fixture("in.pdf", {FixturePage{}, rotated});
    Json fields = Json::array();
    for (int page = 0; page < 2; ++page)
        fields.push_back(Json{{"type", "image"}, {"stamp_id", to_utf8(*id)}, {"page", page}, {"x", 100}, {"y", 100},
                              {"w", 80}, {"h", 40}});
    ASSERT_EQ(fill_pdf(in, out("out.pdf"), template_of(fields), answers), 2);

    const pdf::Document doc = pdf::Document::open(out("out.pdf"));
    // Page 0 upright: box 100..180 x 100..140. Page 1 (90): the anchor shows at (742, 100).
    const QPointF corners[] = {{100, 100}, {742, 100}};
    for (int page = 0; page < 2; ++page) {
        QImage image;
        ASSERT_TRUE(image.loadFromData(doc.page(page).render_png(1, false), "PNG"));
        const QPoint at = corners[page].toPoint();
        const auto colour = [&](int dx, int dy) { return image.pixelColor(at.x() + dx, at.y() + dy); };
        EXPECT_GT(colour(10, 20).red(), 150) << page;   // opaque half
        EXPECT_LT(colour(10, 20).green(), 100) << page;
        EXPECT_EQ(colour(60, 20), QColor(Qt::white)) << page;  // transparent half shows the page
        EXPECT_EQ(colour(-3, 20), QColor(Qt::white)) << page;  // nothing left of the box
        EXPECT_EQ(colour(10, 43), QColor(Qt::white)) << page;  // nor below it
    }
}

TEST_F(FillPdfTest, PickupTakesTheTextInsideItsRectangle) {
    FixturePage page;
    page.texts = {{100, 700, 12, "Alpha Beta"}, {100, 686, 12, "Gamma"}, {400, 300, 12, "Far"}};
    FixturePage rotated = page;
    rotated.rotate = 90;
    const pdf::Document doc = pdf::Document::open(fixture("pickup.pdf", {page, rotated}));
    // Baselines at page y 142 and 156.
    const struct {
        const char* what;
        const char* field;
        const char* text;
    } cases[] = {
        {"two lines joined", R"({"src_rect": [90, 125, 300, 165]})", "Alpha Beta Gamma"},
        {"same on a rotated page", R"({"page": 1, "src_rect": [90, 125, 300, 165]})", "Alpha Beta Gamma"},
        {"part of a line: what touches it", R"({"src_rect": [133, 125, 300, 140]})", "Beta"},
        {"nothing there", R"({"src_rect": [300, 400, 350, 450]})", ""},
        {"no rectangle", R"({})", ""},
        {"page out of range", R"({"page": 2, "src_rect": [90, 125, 300, 165]})", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(pickup_value(&doc, Field(Json::parse(c.field))).toStdString(), c.text) << c.what;
    EXPECT_EQ(pickup_value(nullptr, Field(Json::parse(R"({"src_rect": [90, 125, 300, 165]})"))), "");
}

TEST_F(FillPdfTest, CountsAndSkips) {
    clock::set_for_tests(QDateTime(QDate(2026, 5, 6), QTime(9, 0)));
    const QString in = fixture("見積書.rev.pdf", {FixturePage{}, FixturePage{}});
    const struct {
        const char* what;
        const char* fields;
        int written;
    } cases[] = {
        {"no fields", "[]", 0},
        {"fields missing", "null", 0},
        {"pages the PDF lacks", R"([{"value": "a", "page": 2, "x": 1, "y": 1}, {"value": "a", "page": -1, "x": 1, "y": 1}])", 0},
        {"seal not in library", R"([{"type": "image", "stamp_id": "nope", "x": 1, "y": 1}])", 0},
        {"empty texts", R"([{"value": "", "x": 1, "y": 1}, {"type": "pickup", "x": 1, "y": 1}, {"type": "other", "x": 1, "y": 1}])", 0},
        {"blanks are written", R"([{"value": "   ", "x": 1, "y": 1}])", 1},
        {"every text type", R"([{"value": "a", "x": 1, "y": 1}, {"type": "today", "x": 1, "y": 30},
            {"type": "filename", "page": 1, "x": 1, "y": 1}, {"type": "prompt", "label": "担当", "x": 1, "y": 50}])", 4},
        {"prompt without answer", R"([{"type": "prompt", "label": "宛名", "x": 1, "y": 1}])", 0},
    };
    for (const auto& c : cases) {
        PromptCache prompts{{QStringLiteral("担当"), QStringLiteral("山田")}};
        const QString output = out(QStringLiteral("out %1.pdf").arg(c.what));
        Json tpl = Json{{"name", "t"}};
        if (std::string(c.fields) != "null") tpl["fields"] = Json::parse(c.fields);
        EXPECT_EQ(fill_pdf(in, output, tpl, prompts), c.written) << c.what;
        EXPECT_TRUE(QFileInfo::exists(output)) << c.what;
        EXPECT_EQ(pdf::Document::open(output).page_count(), 2) << c.what;
    }
    PromptCache prompts;
    fill_pdf(in, out("p.pdf"), template_of(Json::parse(R"([{"type": "prompt", "x": 1, "y": 1}])")), prompts);
    EXPECT_EQ(prompts, (PromptCache{{QStringLiteral("入力"), QString()}}));

    const QString text = pdf::Document::open(out("out every text type.pdf")).page(0).text() +
                         pdf::Document::open(out("out every text type.pdf")).page(1).text();
    for (const char* expected : {"2026/05/06", "見積書.rev", "山田"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in " << text.toStdString();
}

TEST_F(FillPdfTest, FailuresLeaveNoOutputAndKeepExistingFiles) {
    const QString in = fixture("in.pdf", {FixturePage{}});
    const QByteArray input_bytes = testing::read_bytes(in);
    testing::write_bytes(out("existing.pdf"), "earlier output");
    testing::write_bytes(out("garbage.pdf"), "not a pdf");
    const struct {
        const char* what;
        QString in;
        QString out;
        Json fields;
    } cases[] = {
        {"unopenable input", out("garbage.pdf"), out("o1.pdf"), Json::array()},
        {"missing input", out("missing.pdf"), out("o2.pdf"), Json::array()},
        {"field without y", in, out("o3.pdf"), Json::parse(R"([{"value": "a", "x": 1}])")},
        {"unwritable output", in, out("no such folder/o4.pdf"), Json::array()},
        {"over an existing file", in, out("existing.pdf"), Json::parse(R"([{"value": "a", "x": 1, "y": "1"}])")},
        {"over its own input", in, in, Json::array()},
    };
    for (const auto& c : cases) {
        EXPECT_ANY_THROW(fill_pdf(c.in, c.out, template_of(c.fields), answers)) << c.what;
        if (c.out != out("existing.pdf") && c.out != in) {
            EXPECT_FALSE(QFileInfo::exists(c.out)) << c.what;
        }
    }
    EXPECT_EQ(testing::read_bytes(out("existing.pdf")), "earlier output");
    EXPECT_EQ(testing::read_bytes(in), input_bytes);
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("o")).size(), 0);
}

// Caps this process's address space at what it uses now plus `extra`
// bytes while it lives, so an allocation of gigabytes fails at once.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(rlim_t extra) {
        getrlimit(RLIMIT_AS, &saved_);
        QFile statm(QStringLiteral("/proc/self/statm"));
        statm.open(QIODevice::ReadOnly);
        const rlim_t in_use = statm.readAll().split(' ').front().toULongLong() * rlim_t(sysconf(_SC_PAGESIZE));
        rlimit limit = saved_;
        limit.rlim_cur = in_use + extra;
        setrlimit(RLIMIT_AS, &limit);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &saved_); }

private:
    rlimit saved_{};
};

// 68 bytes declaring 1 x 2,147,483,647 pixels: refused before decoding, so
// the fill goes on without that seal within a few hundred megabytes.
TEST_F(FillPdfTest, SealDeclaringBillionsOfPixelsCountsAsNotRegistered) {
    const QByteArray huge = testing::declared_png_bytes(1, 2147483647);
    testing::write_bytes(home.file("huge.png"), huge);
    EXPECT_FALSE(add_stamp(QStringLiteral("巨大"), home.file("huge.png")));
    save_stamps(Json::array({Json{{"id", "0badf00d"}, {"name", "巨大"}, {"data", huge.toBase64().toStdString()},
                                  {"w", 1}, {"h", 2147483647}}}));
    const QString in = fixture("in.pdf", {FixturePage{}});
    const Json fields = Json::array({Json{{"type", "image"}, {"stamp_id", "0badf00d"}, {"x", 10}, {"y", 10}},
                                     text_field(0, 72, 100, "kept")});
    int written = -1;
    {
        const AddressSpaceLimit limit(rlim_t(768) << 20);
        written = fill_pdf(in, out("out.pdf"), template_of(fields), answers);
    }
    EXPECT_EQ(written, 1);
    EXPECT_TRUE(pdf::Document::open(out("out.pdf")).page(0).text().contains("kept"));
}

// A one-page PDF whose page resources hold `count` equal objects.
QByteArray equal_objects_pdf(int count) {
    QByteArray properties;
    for (int i = 0; i < count; ++i) properties += " /P" + QByteArray::number(i) + " " + QByteArray::number(5 + i) + " 0 R";
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Properties <<" +
            properties + " >> >> >>",
        testing::stream_object("0 0 1 rg 10 10 50 50 re f"),
    };
    for (int i = 0; i < count; ++i) objects << "<< /Kind /Item >>";
    return testing::pdf_from_objects(objects);
}

// The objects of a PDF, as qpdf lists its cross-reference table.
int object_count(const QString& path) {
    int code = 0;
    const QString xref = run_tool("qpdf", {"--show-xref", path}, &code);
    return code == 0 ? int(xref.count('\n')) : -1;
}

// The merge of duplicate objects compares every object with every other:
// a form's equal objects are merged, while a file of thousands of objects,
// filled or page by page, keeps MuPDF's collection without the merge (its
// pace is bench/fill.sh's "large" line).
TEST_F(FillPdfTest, OnlySmallFilesMergeEqualObjects) {
    for (const int count : {100, 2500}) {
        const QString in = home.file(QStringLiteral("equal %1.pdf").arg(count));
        testing::write_bytes(in, equal_objects_pdf(count));
        EXPECT_EQ(fill_pdf(in, out("filled.pdf"), template_of(Json::array({text_field(0, 72, 72, "x")})), answers), 1);
        pdf::PageCopier copy;
        const pdf::Document source = pdf::Document::open(in);
        copy.append(source, 0, 90);
        copy.save(out("pages.pdf"));
        EXPECT_EQ(pdf::Document::open(out("pages.pdf")).page(0).rotation(), 90);
        for (const QString& written : {out("filled.pdf"), out("pages.pdf")}) {
            const int objects = object_count(written);
            if (count < 2000)
                EXPECT_LT(objects, 20) << count << " merged in " << written.toStdString();
            else
                EXPECT_GT(objects, count) << count << " kept in " << written.toStdString();
        }
    }
}

// Every seal field used to add its own image and soft mask: each distinct
// seal is stored once per document, however many fields show it (what they
// cost against as many texts is bench/fill.sh's "seals" line).
TEST_F(FillPdfTest, ManySealFieldsStoreEachSealOnce) {
    constexpr int FIELDS = 16000;
    const Json seals = testing::many_fields(FIELDS, testing::register_two_seals(home.path()));
    const QString in = fixture("in.pdf", {FixturePage{}, FixturePage{}});
    ASSERT_EQ(fill_pdf(in, out("seals.pdf"), template_of(seals), answers), FIELDS);

    // Two seals, each an image and its soft mask.
    const QByteArray written = testing::read_bytes(out("seals.pdf"));
    EXPECT_EQ(written.count("/Subtype/Image"), 4);
    QImage image;
    ASSERT_TRUE(image.loadFromData(pdf::Document::open(out("seals.pdf")).page(1).render_png(1, false), "PNG"));
    EXPECT_NE(image.pixelColor(31, 24), QColor(Qt::white));  // page 2 shows its seals too
}

TEST_F(FillPdfTest, HostileValuesNeverCrash) {
    const QString in = fixture("in.pdf", {FixturePage{}});
    const Json fields = Json::parse(R"([
        {"value": "huge size", "fontsize": 1e300, "x": 1, "y": 1},
        {"value": "far away", "x": -1e300, "y": 1e300},
        {"value": "page", "page": 1e9, "x": 1, "y": 1},
        {"value": "negative size", "fontsize": -5, "x": 1, "y": 1},
        {"type": "pickup", "src_rect": [1e300, -1e300, 0, 0], "x": 1, "y": 1},
        {"type": "image", "stamp_id": "x", "w": 1e300, "h": 0, "x": 1, "y": 1}])");
    Json all = fields;
    all.push_back(text_field(0, 10, 10, std::string(1 << 20, 'x').c_str()));
    QStringList warnings;
    EXPECT_EQ(fill_pdf(in, out("out.pdf"), template_of(all), answers, &warnings), 1);
    ASSERT_EQ(warnings.size(), 6) << warnings.join('\n').toStdString();
    // The megabyte of text runs off the page and is named by its start.
    EXPECT_EQ(warnings.last(), QStringLiteral("記入欄の文字がページからはみ出しています（1 ページ目、固定文字「%1…」）")
                                   .arg(QString(40, QLatin1Char('x'))));
    EXPECT_EQ(pdf::Document::open(out("out.pdf")).page_count(), 1);
}

// A field is counted only where the page shows it; every other one is named
// in a warning, and the rest of the file is written.
TEST_F(FillPdfTest, FieldsThatCannotShowAreNamedNotCounted) {
    save_stamps(Json::array({Json{{"id", "0badf00d"}, {"name", "壊れ印"}, {"data", QByteArray("not an image").toBase64().toStdString()},
                                  {"w", 10}, {"h", 10}}}));
    const QString in = fixture("in.pdf", {FixturePage{}});
    const struct {
        const char* what;
        const char* field;
        const char* warning;  // empty: written
        bool written_all_the_same = false;
    } cases[] = {
        {"upright, inside", R"({"value": "見本", "x": 100, "y": 100})", ""},
        {"partly off the left edge", R"({"value": "見本", "x": -5, "y": 100})",
         "記入欄の文字がページからはみ出しています（1 ページ目、固定文字「見本」）", true},
        {"running off the right edge", R"({"value": "BBBBBBBB", "fontsize": 14, "x": 521, "y": 100})",
         "記入欄の文字がページからはみ出しています（1 ページ目、固定文字「BBBBBBBB」）", true},
        {"ending on the right edge", R"({"value": "BBBBBBBB", "fontsize": 14, "x": 520.296, "y": 100})", ""},
        {"on a page the PDF lacks", R"({"value": "見本", "page": 2, "x": 100, "y": 100})",
         "3 ページ目がありません（固定文字「見本」）"},
        {"on page -1", R"({"value": "見本", "page": -1, "x": 100, "y": 100})", "0 ページ目がありません（固定文字「見本」）"},
        {"on page 0.5", R"({"value": "見本", "page": 0.5, "x": 100, "y": 100})",
         "1.5 ページ目がありません（固定文字「見本」）"},
        {"on page 1e20", R"({"value": "見本", "page": 1e20, "x": 100, "y": 100})",
         "1e+20 ページ目がありません（固定文字「見本」）"},
        {"far right", R"({"value": "見本", "x": 5000, "y": 100})", "記入欄がページの外にあるため書き込めません（1 ページ目、固定文字「見本」）"},
        {"dragged off the left", R"({"value": "見本", "x": -72.7, "y": 100})",
         "記入欄がページの外にあるため書き込めません（1 ページ目、固定文字「見本」）"},
        {"beyond any page", R"({"value": "見本", "x": 1e308, "y": 1e308})",
         "記入欄がページの外にあるため書き込めません（1 ページ目、固定文字「見本」）"},
        {"size 0", R"({"value": "見本", "fontsize": 0, "x": 100, "y": 100})",
         "記入欄の大きさがページに合わないため書き込めません（固定文字「見本」）"},
        {"size 0.01", R"({"value": "見本", "fontsize": 0.01, "x": 100, "y": 100})",
         "記入欄の大きさがページに合わないため書き込めません（固定文字「見本」）"},
        {"size 1", R"({"value": "見本", "fontsize": 1, "x": 100, "y": 100})", ""},
        {"size 1e9", R"({"value": "見本", "fontsize": 1e9, "x": 100, "y": 100})",
         "記入欄の大きさがページに合わないため書き込めません（固定文字「見本」）"},
        {"seal box without height", R"({"type": "image", "stamp_id": "0badf00d", "name": "壊れ印", "w": 40, "h": 0, "x": 100, "y": 100})",
         "記入欄の大きさがページに合わないため書き込めません（画像（押印）「壊れ印」）"},
        {"seal half a point high", R"({"type": "image", "stamp_id": "0badf00d", "name": "壊れ印", "w": 40, "h": 0.5, "x": 100, "y": 100})",
         "記入欄の大きさがページに合わないため書き込めません（画像（押印）「壊れ印」）"},
        {"seal missing", R"({"type": "image", "stamp_id": "nope", "name": "社印", "x": 100, "y": 100})",
         "印鑑が見つかりません: 社印"},
        {"seal that does not decode", R"({"type": "image", "stamp_id": "0badf00d", "name": "壊れ印", "x": 100, "y": 100})",
         "印鑑の画像を読めません: 壊れ印"},
    };
    for (const auto& c : cases) {
        const Json field = Json::parse(c.field);
        QStringList warnings;
        const QString output = out(QStringLiteral("out %1.pdf").arg(c.what));
        const Json fields = Json::array({field, text_field(0, 300, 300, "kept")});
        const int expected = std::string(c.warning).empty() || c.written_all_the_same ? 2 : 1;
        EXPECT_EQ(fill_pdf(in, output, template_of(fields), answers, &warnings), expected) << c.what;
        EXPECT_EQ(warnings, std::string(c.warning).empty() ? QStringList() : QStringList{QString::fromUtf8(c.warning)})
            << c.what << ": " << warnings.join('\n').toStdString();
        EXPECT_TRUE(pdf::Document::open(output).page(0).text().contains("kept")) << c.what;
    }
}

// A form with widgets: MuPDF builds their appearances each time it loads a
// page, so a fill loads only the pages its fields stand on (a pickup's
// too), each once, and the output keeps every widget.
TEST_F(FillPdfTest, AFormWithWidgetsLoadsOnlyThePagesWrittenOn) {
    constexpr int PAGES = 13;
    constexpr int WIDGETS = 8;
    testing::write_bytes(home.file("form.pdf"), testing::widget_form_pdf(PAGES, WIDGETS));
    const Json fields = Json::array({text_field(0, 72, 72, "記入"), text_field(5, 72, 72, "B"),
                                     Json{{"type", "pickup"}, {"page", 2}, {"src_rect", {60, 30, 300, 50}}, {"x", 72}, {"y", 100}}});
    const long before = pdf::pages_loaded();
    ASSERT_EQ(fill_pdf(home.file("form.pdf"), out("out.pdf"), template_of(fields), answers), 3);
    EXPECT_EQ(pdf::pages_loaded() - before, 3);  // pages 1, 3 and 6 of 13
    EXPECT_TRUE(glyphs_of(out("out.pdf"), 2).size() > 0);
    const QByteArray written = testing::read_bytes(out("out.pdf"));
    EXPECT_EQ(written.count("/Subtype/Widget"), PAGES * WIDGETS);
    EXPECT_NE(pdf::Document::open(out("out.pdf")).page(2).text().indexOf("Form page 3"), -1);
}

// A page a fill writes on loads with its annotations out of MuPDF's sight
// (it would build an appearance for each widget); they are the page's
// again before it is written, each widget filled and in place.
TEST_F(FillPdfTest, APageOfWidgetsWrittenOnKeepsItsWidgets) {
    testing::write_bytes(home.file("form.pdf"), testing::widget_form_pdf(2, 3));
    ASSERT_EQ(fill_pdf(home.file("form.pdf"), out("out.pdf"), template_of(Json::array({text_field(0, 400, 100, "記入")})), answers), 1);
    const pdf::Form form = pdf::Form::read(pdf::Document::open(out("out.pdf")));
    std::map<int, int> on_page;
    for (const pdf::FormField& field : form.fields()) {
        for (const pdf::FormWidget& widget : field.widgets) {
            ++on_page[widget.page];
            EXPECT_TRUE(widget.has_appearance) << field.name.toStdString();
        }
    }
    EXPECT_EQ(on_page, (std::map<int, int>{{0, 3}, {1, 3}}));
}

// A page whose visible area is empty (its crop box outside its media box,
// or of no width) is named as such, not as a field of a size that cannot
// show; a narrow but real area is not.
TEST_F(FillPdfTest, APageWithAnEmptyCropBoxIsNamed) {
    const struct {
        const char* what;
        std::array<double, 4> crop_box;
        const char* warning;  // empty: written
    } cases[] = {
        {"no overlap", {700, 900, 800, 1000}, "2 ページ目の表示範囲が空のため書き込めません"},
        {"no width", {100, 100, 100, 500}, "2 ページ目の表示範囲が空のため書き込めません"},
        {"two points wide", {0, 0, 2, 842}, "記入欄がページの外にあるため書き込めません（2 ページ目、固定文字「B」）"},
    };
    for (const auto& c : cases) {
        FixturePage cropped;
        cropped.crop_box = c.crop_box;
        const QString in = fixture("in.pdf", {FixturePage{}, cropped});
        QStringList warnings;
        const Json fields = Json::array({text_field(0, 72, 72, "A"), text_field(1, 72, 72, "B")});
        EXPECT_EQ(fill_pdf(in, out("out.pdf"), template_of(fields), answers, &warnings), 1) << c.what;
        EXPECT_EQ(warnings, QStringList{QString::fromUtf8(c.warning)}) << c.what;
    }
}

// The same input and template give the same bytes, the input's /ID kept.
TEST_F(FillPdfTest, AFillIsReproducibleByteForByte) {
    testing::FixturePage page;
    page.texts = {{72, 700, 12, "Form"}};
    QByteArray form = testing::make_pdf({page});
    const QByteArray id = "/ID [<0123456789abcdef0123456789abcdef> <0123456789abcdef0123456789abcdef>]";
    form.replace("/Root 1 0 R", "/Root 1 0 R " + id);
    testing::write_bytes(home.file("in.pdf"), form);
    const Json tpl = template_of(Json::array({text_field(0, 72, 100, "記入 No.1")}));
    fill_pdf(home.file("in.pdf"), out("first.pdf"), tpl, answers);
    fill_pdf(home.file("in.pdf"), out("second.pdf"), tpl, answers);
    const QByteArray first = testing::read_bytes(out("first.pdf"));
    EXPECT_EQ(first, testing::read_bytes(out("second.pdf")));
    EXPECT_TRUE(first.contains("<0123456789abcdef0123456789abcdef>") || first.contains("<0123456789ABCDEF0123456789ABCDEF>"));
}

TEST_F(FillPdfTest, OutputPassesIndependentChecks) {
    const QString in = fixture("in.pdf", {FixturePage{}});
    fill_pdf(in, out("out.pdf"), template_of(Json::array({text_field(0, 72, 100, "株式会社 見本 No.123", 12)})),
             answers);
    int code = 0;
    const QString check = run_tool("qpdf", {"--check", out("out.pdf")}, &code);
    EXPECT_EQ(code, 0) << check.toStdString();

    const QString fonts = run_tool("pdffonts", {out("out.pdf")}, &code);
    ASSERT_EQ(code, 0) << fonts.toStdString();
    bool helvetica = false;
    bool japanese = false;
    for (const QString& line : fonts.split('\n')) {
        const QStringList columns = line.simplified().split(' ');
        if (line.startsWith("Helvetica")) helvetica = columns.contains("no");
        if (line.contains("CID") && columns.contains("no")) japanese = true;
    }
    EXPECT_TRUE(helvetica) << fonts.toStdString();
    EXPECT_TRUE(japanese) << fonts.toStdString();

    const QString text = run_tool("pdftotext", {out("out.pdf"), "-"}, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(text.contains(QStringLiteral("株式会社 見本 No.123"))) << text.toStdString();
}

// A one-page PDF whose /Contents is `contents`, with `streams` as objects
// 4, 5...; the page's font is Helvetica as /F1. The optional content group
// /P1 (the last object) is off.
QByteArray page_with_contents(const QByteArray& contents, const QList<QByteArray>& streams) {
    const QByteArray group = QByteArray::number(4 + streams.size()) + " 0 R";
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [" + group + "] /D << /OFF [" + group + "] >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 << /Type /Font "
        "/Subtype /Type1 /BaseFont /Helvetica >> >> /Properties << /P1 " + group + " >> >> /Contents " + contents + " >>",
    };
    objects << streams << "<< /Type /OCG /Name (hidden) >>";
    return testing::pdf_from_objects(objects);
}

// The pixel of `image` at (x, y), red enough to be the seal's.
bool seal_ink(const QImage& image, int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return c.red() > 150 && c.green() < 100;
}

// The form's own mark in the tests of what its content leaves behind: a
// blue square whose shown top-left is (300, 492).
const QByteArray FORM_SQUARE = "0 0 1 rg 300 300 50 50 re f";

// The seal used by the tests of what the form's content leaves behind.
Json seal_field(const testing::TempHome& home) {
    testing::write_bytes(home.file("seal.png"), testing::png_bytes(40, 20));
    const std::optional<QString> id = add_stamp(QStringLiteral("印"), home.file("seal.png"));
    return Json{{"type", "image"}, {"stamp_id", to_utf8(id.value_or(QString()))}, {"x", 100}, {"y", 100}, {"w", 80}, {"h", 40}};
}

// Whatever the form's own content leaves behind, the seal shows in its box
// at full size, the form's content still shows, and the output is valid.
TEST_F(FillPdfTest, FormContentCannotHideOurFields) {
    const Json seal = seal_field(home);
    const QByteArray square = FORM_SQUARE;
    const QByteArray undecodable = "<< /Length 20 /Filter /FlateDecode >>\nstream\nthis is not zlib....\nendstream";
    const struct {
        const char* what;
        QByteArray contents;
        QList<QByteArray> streams;
    } cases[] = {
        {"an unmatched Q, then a clip", "4 0 R", {testing::stream_object(square + " Q 0 0 1 1 re W n")}},
        {"unmatched Q's, then a scale", "4 0 R", {testing::stream_object(square + " Q Q Q 0.2 0 0 0.2 0 0 cm")}},
        {"q's left open with a clip", "4 0 R", {testing::stream_object(square + " q q 0 0 1 1 re W n")}},
        {"an undecodable first stream", "[4 0 R 5 0 R]", {undecodable, testing::stream_object(square)}},
        {"a missing object in the array", "[4 0 R 7 0 R]", {testing::stream_object(square)}},
        {"an open string at the end", "4 0 R", {testing::stream_object(square + " BT /F1 12 Tf (never closed")}},
    };
    for (const auto& c : cases) {
        const QString in = home.file(QStringLiteral("in %1.pdf").arg(c.what));
        const QString output = home.file(QStringLiteral("out %1.pdf").arg(c.what));
        testing::write_bytes(in, page_with_contents(c.contents, c.streams));
        ASSERT_EQ(fill_pdf(in, output, template_of(Json::array({seal})), answers), 1) << c.what;

        QImage image;
        ASSERT_TRUE(image.loadFromData(pdf::Document::open(output).page(0).render_png(1, false), "PNG")) << c.what;
        EXPECT_GT(image.pixelColor(110, 120).red(), 150) << c.what;  // the seal's opaque half, where placed
        EXPECT_LT(image.pixelColor(110, 120).green(), 100) << c.what;
        EXPECT_GT(image.pixelColor(135, 135).red(), 150) << c.what;  // at full size, not shrunk to a corner
        EXPECT_EQ(image.pixelColor(97, 120), QColor(Qt::white)) << c.what;
        EXPECT_GT(image.pixelColor(325, 517).blue(), 150) << c.what;  // the form's own square
        EXPECT_LT(image.pixelColor(325, 517).red(), 100) << c.what;

        int code = 0;
        const QString check = run_tool("qpdf", {"--check", output}, &code);
        EXPECT_EQ(code, 0) << c.what << ": " << check.toStdString();
        EXPECT_FALSE(check.contains("WARNING")) << c.what << ": " << check.toStdString();
    }
}

// What the form's content leaves open or malformed, a viewer that is strict
// about it (poppler) must still show our fields, as MuPDF does: the seal's
// ink in both renderings, and the form's own square in MuPDF's.
TEST_F(FillPdfTest, FormContentCannotHideOurFieldsInAnyViewer) {
    const Json seal = seal_field(home);
    const QByteArray square = FORM_SQUARE;
    const QByteArray damaged_image = " q 20 0 0 20 200 200 cm BI /W 2 /H 2 /CS /G /BPC 8 /F /AHx ID 00ZZ1122> EI Q";
    const struct {
        const char* what;
        QByteArray content;
        const char* warning;
    } cases[] = {
        {"an unclosed BDC of a group that is off", square + " /OC /P1 BDC 0 1 0 rg 400 400 50 50 re f", ""},
        {"an unclosed BMC inside a BDC", square + " /OC /P1 BDC /Tag BMC", ""},
        {"an operator with too few operands", square + " 1 0 0 RG 100 l S", ""},
        {"a colour with too few operands", square + " 0 1 rg", ""},
        {"an unclosed array", square + " [3 0 d", ""},
        {"an unclosed dictionary", square + " /Tag << /MCID 0 BDC", ""},
        {"a damaged inline image, then an unclosed string", square + damaged_image + " BT /F1 12 Tf (never closed",
         "1 ページ目の壊れたインライン画像を除きました"},
    };
    for (const auto& c : cases) {
        const QString in = home.file(QStringLiteral("in %1.pdf").arg(c.what));
        const QString output = home.file(QStringLiteral("out %1.pdf").arg(c.what));
        testing::write_bytes(in, page_with_contents("4 0 R", {testing::stream_object(c.content)}));
        QStringList warnings;
        ASSERT_EQ(fill_pdf(in, output, template_of(Json::array({seal})), answers, &warnings), 1) << c.what;
        EXPECT_EQ(warnings, *c.warning ? QStringList{QString::fromUtf8(c.warning)} : QStringList()) << c.what;

        QImage mupdf;
        ASSERT_TRUE(mupdf.loadFromData(pdf::Document::open(output).page(0).render_png(1, false), "PNG")) << c.what;
        const QImage poppler = testing::poppler_render(output, 0);
        ASSERT_FALSE(poppler.isNull()) << c.what;
        EXPECT_TRUE(seal_ink(mupdf, 110, 120)) << c.what << ": MuPDF";
        EXPECT_TRUE(seal_ink(poppler, 110, 120)) << c.what << ": poppler";
        EXPECT_GT(mupdf.pixelColor(325, 517).blue(), 150) << c.what;  // the form's own square
        EXPECT_EQ(mupdf.pixelColor(425, 417), QColor(Qt::white)) << c.what;  // its hidden one stays hidden
    }
}

// The Japanese font names the Gothic face MuPDF draws it with, carries every
// key PDF 32000-1 asks of its descriptor, and maps its codes back to the
// text written, as independent tools read them.
TEST_F(FillPdfTest, JapaneseFontIsNamedGothicAndExtractsExactly) {
    const QString in = fixture("in.pdf", {FixturePage{}});
    fill_pdf(in, out("out.pdf"),
             template_of(Json::array({text_field(0, 72, 100, "株式会社テスト"), text_field(0, 72, 140, "—")})), answers);
    int code = 0;
    const auto object = [&](const QString& path) {
        return run_tool("mutool", {"show", "-g", out("out.pdf"), "trailer/Root/Pages/Kids/1/Resources/Font/KkJapan" + path},
                        &code);
    };
    const QString type0 = object("");
    EXPECT_TRUE(type0.contains("/BaseFont/Gothic-UniJIS-UTF16-H")) << type0.toStdString();
    EXPECT_TRUE(type0.contains("/ToUnicode")) << type0.toStdString();
    EXPECT_TRUE(object("/DescendantFonts/1").contains("/BaseFont/Gothic/"));
    const QString descriptor = object("/DescendantFonts/1/FontDescriptor");
    EXPECT_TRUE(descriptor.contains("/FontName/Gothic/")) << descriptor.toStdString();
    for (const char* key : {"/Type/FontDescriptor", "/Flags", "/FontBBox", "/ItalicAngle", "/Ascent", "/Descent",
                            "/CapHeight", "/StemV"})
        EXPECT_TRUE(descriptor.contains(key)) << key << " in " << descriptor.toStdString();

    const QStringList lines = run_tool("pdftotext", {out("out.pdf"), "-"}, &code).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.value(0), QStringLiteral("株式会社テスト"));
    EXPECT_EQ(lines.value(1), QStringLiteral("—"));
}

}  // namespace
}  // namespace kakiro
