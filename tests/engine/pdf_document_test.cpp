#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <malloc.h>

#include "engine/pdf/document.h"
#include "pdf_fixture.h"
#include "test_files.h"

namespace kakiro::pdf {
namespace {

using testing::FixturePage;

class PdfDocumentTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QList<FixturePage>& pages) {
        const QString path = dir.filePath(name);
        testing::write_pdf(path, pages);
        return path;
    }
    QString write_bytes(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        testing::write_bytes(path, bytes);
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(PdfDocumentTest, OpensJapanesePathAndCountsPages) {
    const QString path = write("見積 書.pdf", {FixturePage{}, FixturePage{}, FixturePage{}});
    Document doc = Document::open(path);
    EXPECT_EQ(doc.page_count(), 3);
    doc.close();
    EXPECT_FALSE(doc.is_open());
    EXPECT_THROW(doc.page_count(), PdfError);
}

TEST_F(PdfDocumentTest, OpenFailuresSayWhyInJapanese) {
    const struct {
        const char* name;
        QByteArray bytes;
        bool create;
        const char* expected;  // the start of the message
    } cases[] = {
        {"missing.pdf", {}, false, "ファイルまたはフォルダが見つかりません（"},
        {"garbage.pdf", "this is not a PDF at all", true, "PDF ファイルではないか、壊れています（"},
        {"empty.pdf", "", true, "PDF ファイルではないか、壊れています（"},
    };
    for (const auto& c : cases) {
        const QString path = c.create ? write_bytes(c.name, c.bytes) : dir.filePath(c.name);
        try {
            Document::open(path);
            ADD_FAILURE() << c.name << " opened";
        } catch (const PdfError& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.expected))) << c.name << ": " << e.what();
            EXPECT_TRUE(message.endsWith(u'）')) << c.name << ": " << e.what();  // the detail kept
        }
    }
}

TEST_F(PdfDocumentTest, PageOutOfRangeThrows) {
    Document doc = Document::open(write("one.pdf", {FixturePage{}}));
    EXPECT_THROW(doc.page(1), PdfError);
    EXPECT_THROW(doc.page(-1), PdfError);
}

TEST_F(PdfDocumentTest, RectAndRotationAsShown) {
    FixturePage rotated;
    rotated.rotate = 90;
    FixturePage negative;
    negative.rotate = -90;
    FixturePage odd;
    odd.rotate = 450;
    FixturePage cropped;
    cropped.media_box = {100, 200, 700, 1000};
    cropped.crop_box = std::array<double, 4>{150, 250, 450, 650};
    // Not a quarter turn: MuPDF shows the nearest one, and so must we.
    FixturePage between;
    between.rotate = 135;
    FixturePage just_short;
    just_short.rotate = 315;
    FixturePage half_way;
    half_way.rotate = 45;
    Document doc = Document::open(
        write("shapes.pdf", {FixturePage{}, rotated, negative, odd, cropped, between, just_short, half_way}));

    // The width and height are MuPDF's own view of the shown page, so they
    // check the rotation independently of our rule.
    const struct {
        int index;
        int rotation;
        double width;
        double height;
    } expected[] = {{0, 0, 595, 842}, {1, 90, 842, 595},  {2, 270, 842, 595}, {3, 90, 842, 595},
                    {4, 0, 300, 400}, {5, 180, 595, 842}, {6, 0, 595, 842},   {7, 90, 842, 595}};
    for (const auto& e : expected) {
        const Page page = doc.page(e.index);
        EXPECT_EQ(page.rotation(), e.rotation) << e.index;
        const Rect r = page.rect();
        EXPECT_DOUBLE_EQ(r.x0, 0) << e.index;
        EXPECT_DOUBLE_EQ(r.y0, 0) << e.index;
        EXPECT_DOUBLE_EQ(r.width(), e.width) << e.index;
        EXPECT_DOUBLE_EQ(r.height(), e.height) << e.index;
    }
}

TEST(NormalisedRotation, NearestQuarterTurn) {
    const struct {
        int degrees;
        int shown;
    } cases[] = {{0, 0}, {90, 90}, {134, 90}, {135, 180}, {-90, 270}, {-135, 270}, {314, 270}, {315, 0}, {720, 0}};
    for (const auto& c : cases) EXPECT_EQ(normalised_rotation(c.degrees), c.shown) << c.degrees;
}

// Page coordinates (visible box before rotation, origin top-left, y down)
// against the shown page, on pages whose box does not start at the origin.
TEST_F(PdfDocumentTest, DisplayMappingRoundTripsOnTurnedAndOffsetPages) {
    QList<FixturePage> pages;
    for (const int rotate : {0, 90, 180, 270}) {
        FixturePage page;
        page.media_box = {100, 200, 700, 1000};
        page.crop_box = std::array<double, 4>{150, 250, 450, 650};  // 300 x 400, offset
        page.rotate = rotate;
        pages << page;
    }
    const Document doc = Document::open(write("turned.pdf", pages));
    const QPointF point(10, 20);
    const struct {
        int index;
        QPointF shown;  // where `point` is seen
    } cases[] = {{0, {10, 20}}, {1, {380, 10}}, {2, {290, 380}}, {3, {20, 290}}};
    for (const auto& c : cases) {
        const Page page = doc.page(c.index);
        const QPointF shown = page.to_display(point);
        EXPECT_NEAR(shown.x(), c.shown.x(), 1e-3) << c.index;
        EXPECT_NEAR(shown.y(), c.shown.y(), 1e-3) << c.index;
        const QPointF back = page.from_display(c.shown);
        EXPECT_NEAR(back.x(), point.x(), 1e-3) << c.index;
        EXPECT_NEAR(back.y(), point.y(), 1e-3) << c.index;

        const Rect area{10, 20, 110, 70};
        const Rect seen = page.to_display(area);
        EXPECT_NEAR(seen.width() * seen.height(), 100 * 50, 1e-2) << c.index;
        const Rect again = page.from_display(seen);
        for (const auto& [got, want] : {std::pair{again.x0, area.x0}, {again.y0, area.y0}, {again.x1, area.x1},
                                        {again.y1, area.y1}})
            EXPECT_NEAR(got, want, 1e-3) << c.index;
    }
}

TEST_F(PdfDocumentTest, RendersPngAtScaleWithAndWithoutAlpha) {
    FixturePage page;
    page.media_box = {0, 0, 200, 100};
    page.texts = {{10, 50, 40, "Kakiro"}};
    Document doc = Document::open(write("text.pdf", {page}));
    const Page first = doc.page(0);
    for (bool alpha : {false, true}) {
        const QByteArray png = first.render_png(1.5, alpha);
        ASSERT_TRUE(png.startsWith("\x89PNG")) << alpha;
        QImage image;
        ASSERT_TRUE(image.loadFromData(png, "PNG"));
        EXPECT_EQ(image.size(), QSize(300, 150));
        EXPECT_EQ(image.hasAlphaChannel(), alpha);
        // The text makes dark pixels; the corner stays white (or clear).
        const QRgb corner = image.pixel(0, 0);
        EXPECT_EQ(alpha ? qAlpha(corner) : qRed(corner), alpha ? 0 : 255);
        bool dark = false;
        for (int x = 0; x < image.width() && !dark; ++x) dark = qGray(image.pixel(x, 75)) < 100 && qAlpha(image.pixel(x, 75)) > 0;
        EXPECT_TRUE(dark) << alpha;
    }
}

// The RGB rows MuPDF hands over, as an image of their own.
QImage rendered_area(const Page& page, double scale, const QRect& area, const RenderCancel* cancel = nullptr) {
    QImage image;
    page.render_area_to(scale, area, cancel, [&image](const unsigned char* rows, int width, int height, int stride) {
        image = QImage(rows, width, height, stride, QImage::Format_RGB888).copy();
    });
    return image;
}

// A part of a page is the same pixels as that part of the whole page, on
// upright, turned and cropped pages alike; an area reaching past the page
// is cut to it.
TEST_F(PdfDocumentTest, RendersAPartOfThePageAsThatPartOfTheWhole) {
    FixturePage base;
    base.media_box = {0, 0, 200, 100};
    base.prefix = "0 0 1 rg 20 10 60 30 re f 1 0 0 rg 120 60 50 30 re f";
    base.texts = {{10, 50, 40, "Kakiro"}};
    FixturePage turned = base;
    turned.rotate = 90;
    FixturePage cropped = base;
    cropped.crop_box = {15, 5, 190, 95};
    const Document doc = Document::open(write("parts.pdf", {base, turned, cropped}));
    const QRect parts[] = {{0, 0, 50, 40}, {37, 21, 101, 77}, {100, 50, 400, 400}};
    for (int index = 0; index < doc.page_count(); ++index) {
        const Page page = doc.page(index);
        const QImage whole = rendered_area(page, 1.5, QRect(0, 0, 10000, 10000));
        const Rect shown = page.rect();
        EXPECT_NEAR(whole.width(), shown.width() * 1.5, 1) << index;
        EXPECT_NEAR(whole.height(), shown.height() * 1.5, 1) << index;
        for (const QRect& area : parts) {
            const QRect inside = area & whole.rect();
            EXPECT_EQ(rendered_area(page, 1.5, area), whole.copy(inside)) << index << " " << area.x();
        }
    }
}

TEST_F(PdfDocumentTest, AnAreaRenderStopsWhenCancelledOrOffThePage) {
    const Document doc = Document::open(write("one.pdf", {FixturePage{}}));
    const Page page = doc.page(0);
    RenderCancel cancel;
    EXPECT_FALSE(cancel.cancelled());
    cancel.cancel();
    bool looked = false;
    EXPECT_FALSE(page.render_area_to(1, QRect(0, 0, 100, 100), &cancel, [&looked](auto...) { looked = true; }));
    EXPECT_FALSE(looked);
    EXPECT_THROW(rendered_area(page, 1, QRect(2000, 0, 100, 100)), PdfError);
    EXPECT_THROW(rendered_area(page, 1, QRect(-300, -300, 100, 100)), PdfError);
}

// A one-page form of "AW" in a standard font named without descriptor;
// `extra` goes into the font dictionary (e.g. its own /Widths).
QByteArray standard_font_form(const QByteArray& base_font, const QByteArray& extra = {}) {
    return testing::pdf_from_objects({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /" + base_font + ' ' + extra + " >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Resources << /Font << /F 3 0 R >> >> "
        "/Contents 5 0 R >>",
        testing::stream_object("BT /F 10 Tf 20 100 Td (AW) Tj ET"),
    });
}

TEST_F(PdfDocumentTest, StandardFontsWithoutWidthsMeasureAlikeInEveryDocument) {
    // Fonts named without descriptor or widths take MuPDF's built-in metrics,
    // shared between documents: the second reading must match the first.
    const struct {
        const char* base_font;
        double a_width;  // thousandths of an em
    } cases[] = {{"Helvetica", 667}, {"Arial", 667}, {"Courier", 600}, {"Times-Roman", 722}, {"Helvetica", 667}};
    int n = 0;
    for (const auto& c : cases) {
        const Document doc =
            Document::open(write_bytes(QStringLiteral("f%1.pdf").arg(n++), standard_font_form(c.base_font)));
        const std::vector<Glyph> glyphs = doc.page(0).glyphs();
        ASSERT_EQ(glyphs.size(), 2u) << c.base_font;
        EXPECT_EQ(glyphs[0].text, "A");
        EXPECT_NEAR(glyphs[1].origin.x() - glyphs[0].origin.x(), c.a_width / 100.0, 0.01) << c.base_font;
    }
}

TEST_F(PdfDocumentTest, DocumentsOpenTogetherEachMeasureTheirOwnWidths) {
    // The same standard font, once with widths of its own (A as wide as
    // 1500/1000 em) and once without: each document keeps its spacing and
    // its pickup, whichever was opened first and while both are open.
    const QString wide = write_bytes("wide.pdf", standard_font_form("Helvetica", "/FirstChar 65 /LastChar 65 /Widths [1500]"));
    const QString plain = write_bytes("plain.pdf", standard_font_form("Helvetica"));
    const auto a_advance = [](const Document& doc) {
        const std::vector<Glyph> glyphs = doc.page(0).glyphs();
        return glyphs.size() == 2 ? glyphs[1].origin.x() - glyphs[0].origin.x() : -1.0;
    };
    const Rect right_of_a{37, 185, 60, 205};  // where W stands in the wide form only
    for (const bool wide_first : {true, false}) {
        const Document first = Document::open(wide_first ? wide : plain);
        const Document second = Document::open(wide_first ? plain : wide);
        const Document& w = wide_first ? first : second;
        const Document& p = wide_first ? second : first;
        EXPECT_NEAR(a_advance(w), 15.0, 0.01) << wide_first;
        EXPECT_NEAR(a_advance(p), 6.67, 0.01) << wide_first;
        EXPECT_EQ(w.page(0).text_in(right_of_a), "W") << wide_first;
        EXPECT_EQ(p.page(0).text_in(right_of_a), "") << wide_first;
        EXPECT_EQ(w.page(0).text().simplified().remove(u' '), "AW");
        EXPECT_EQ(p.page(0).text().trimmed(), "AW");
    }
}

TEST_F(PdfDocumentTest, DocumentsOfFontsNamedAlikeReadWhatTheirOwnFontsSay) {
    // A font named in the same words as one read before is reused; one
    // whose encoding, widths or name differ by a word is its own.
    struct Variant {
        const char* what;
        QByteArray extra;
        const char* text;
        double a_advance;
    };
    const std::vector<Variant> variants = {
        {"plain", "", "AW", 6.67},
        {"an encoding of its own", "/Encoding << /Type /Encoding /Differences [65 /B] >>", "BW", 6.67},
        {"widths of its own", "/FirstChar 65 /LastChar 65 /Widths [1500]", "AW", 15.0},
        {"another name", "/Encoding /WinAnsiEncoding /Name /F", "AW", 6.67},
    };
    std::vector<QString> files;
    for (const Variant& v : variants) files.push_back(write_bytes(QString::fromUtf8(v.what) + ".pdf", standard_font_form("Helvetica", v.extra)));
    const Rect whole{0, 0, 300, 300};
    std::vector<Document> open;  // read in turn twice, the first round kept open
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < variants.size(); ++i) {
            SCOPED_TRACE(std::string(variants[i].what) + (round ? ", again" : ""));
            Document doc = Document::open(files[i]);
            EXPECT_EQ(doc.page(0).text_in(whole).simplified().remove(u' '), QString::fromLatin1(variants[i].text));
            const std::vector<Glyph> glyphs = doc.page(0).glyphs();
            ASSERT_EQ(glyphs.size(), 2u);
            EXPECT_NEAR(glyphs[1].origin.x() - glyphs[0].origin.x(), variants[i].a_advance, 0.01);
            if (round == 0) open.push_back(std::move(doc));
        }
    }
    for (size_t i = 0; i < variants.size(); ++i)
        EXPECT_EQ(open[i].page(0).text().simplified().remove(u' '), QString::fromLatin1(variants[i].text)) << variants[i].what;
}

TEST_F(PdfDocumentTest, ManyDocumentsInTurnLeaveNoMemoryBehind) {
    // Each document used to leave its width table in the shared font.
    const QString form = write_bytes("form.pdf", standard_font_form("Helvetica"));
    int read = 0;
    const auto read_many = [&](int count) {
        for (int i = 0; i < count; ++i) read += Document::open(form).page(0).glyphs().size() == 2;
    };
    read_many(400);  // MuPDF's caches fill up first
    const size_t before = mallinfo2().uordblks;
    read_many(1600);
    const size_t after = mallinfo2().uordblks;
    EXPECT_EQ(read, 2000);
    // The leak was about 600 bytes a document.
    EXPECT_LT(after, before + 64 * 1024) << before << " -> " << after;
}

TEST_F(PdfDocumentTest, PageOutlivesClosedDocument) {
    Document doc = Document::open(write("keep.pdf", {FixturePage{}}));
    const Page page = doc.page(0);
    doc.close();
    EXPECT_DOUBLE_EQ(page.rect().width(), 595);
}

}  // namespace
}  // namespace kakiro::pdf
