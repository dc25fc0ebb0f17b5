// A page written twice is two pages: copies made by the page editor, and
// inputs whose page tree lists one page object more than once.

#include <gtest/gtest.h>

#include <QSet>

#include "checking_tools.h"
#include "engine/filling/fill_pdf.h"
#include "engine/pdf/document.h"
#include "engine/pdf/page_copier.h"
#include "engine/records/template_file.h"
#include "pdf_fixture.h"
#include "temp_home.h"
#include "test_files.h"

namespace kakiro {
namespace {

using testing::run_tool;

Json fields_on(int page) {
    return Json::array({Json{{"type", "fixed"}, {"fontsize", 14}, {"font", "helv"}, {"value", "FILLED"},
                             {"page", page}, {"x", 72}, {"y", 200}}});
}

// The pages of `path` that show the filled text.
QList<int> pages_with_field(const QString& path) {
    const pdf::Document doc = pdf::Document::open(path);
    QList<int> pages;
    for (int i = 0; i < doc.page_count(); ++i)
        if (doc.page(i).text().contains("FILLED")) pages << i;
    return pages;
}

// qpdf's check passes without a warning; the pages are distinct objects.
void expect_sound(const QString& path, int pages) {
    int code = 0;
    const QString check = run_tool("qpdf", {"--check", path}, &code);
    EXPECT_EQ(code, 0) << check.toStdString();
    EXPECT_FALSE(check.contains("WARNING")) << check.toStdString();
    const QList<int> objects = testing::page_objects(path);
    EXPECT_EQ(objects.size(), pages);
    EXPECT_EQ(QSet<int>(objects.begin(), objects.end()).size(), pages) << path.toStdString();
}

class RepeatedPagesTest : public ::testing::Test {
protected:
    // Fills `path` with one text on `page` into filled.pdf.
    int filled_on(const QString& path, int page) {
        return fill_pdf(path, home.file("filled.pdf"),
                        build_template(QStringLiteral("t"), fields_on(page), Json::object()), answers);
    }

    testing::TempHome home;
    PromptCache answers;
};

// Copies of one page, from one open document and from the same file opened
// twice, each unturned as the page editor writes a plain duplicate.
TEST_F(RepeatedPagesTest, CopiesOfOnePageAreWrittenAsPagesOfTheirOwn) {
    const QString source = home.file("source.pdf");
    testing::FixturePage page;
    page.texts = {{72, 700, 24, "P1"}};
    testing::write_pdf(source, {page, page});
    const pdf::Document first = pdf::Document::open(source);
    const pdf::Document again = pdf::Document::open(source);
    {
        pdf::PageCopier copy;
        copy.append(first, 0, std::nullopt);
        copy.append(first, 0, std::nullopt);
        copy.append(again, 0, std::nullopt);
        copy.append(first, 1, std::nullopt);
        copy.save(home.file("copies.pdf"));
    }
    const QString copies = home.file("copies.pdf");
    expect_sound(copies, 4);
    const pdf::Document written = pdf::Document::open(copies);
    const QByteArray look = written.page(0).render_png(0.5, false);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(written.page(i).render_png(0.5, false), look) << "page " << i + 1;

    for (const int target : {0, 1, 2}) {
        EXPECT_EQ(filled_on(copies, target), 1);
        EXPECT_EQ(pages_with_field(home.file("filled.pdf")), QList<int>{target});
        expect_sound(home.file("filled.pdf"), 4);
    }
}

// An input made elsewhere that lists one page object three times, directly
// or through a node of the page tree listed twice: the field goes on the
// one page the template names, and every page is its own in the output.
TEST_F(RepeatedPagesTest, AFillWritesOnlyOnTheListedPageItNames) {
    const QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font "
                            "<< /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>";
    const QByteArray content = testing::stream_object("BT /F1 24 Tf 72 700 Td (FORM) Tj ET");
    const struct {
        const char* what;
        QList<QByteArray> objects;
    } cases[] = {
        {"one page listed three times",
         {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 3 0 R 3 0 R] /Count 3 >>", page, content}},
        {"a node listed twice, and its page once more",
         {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [5 0 R 5 0 R 3 0 R] /Count 3 >>", page, content,
          "<< /Type /Pages /Parent 2 0 R /Kids [3 0 R] /Count 1 >>"}},
    };
    for (const auto& c : cases) {
        const QString input = home.file("repeated.pdf");
        testing::write_bytes(input, testing::pdf_from_objects(c.objects));
        ASSERT_EQ(pdf::Document::open(input).page_count(), 3) << c.what;
        for (const int target : {0, 1, 2}) {
            EXPECT_EQ(filled_on(input, target), 1) << c.what;
            EXPECT_EQ(pages_with_field(home.file("filled.pdf")), QList<int>{target}) << c.what;
            expect_sound(home.file("filled.pdf"), 3);
            const pdf::Document filled = pdf::Document::open(home.file("filled.pdf"));
            for (int i = 0; i < 3; ++i) EXPECT_TRUE(filled.page(i).text().contains("FORM")) << c.what << " page " << i + 1;
        }
    }
}

}  // namespace
}  // namespace kakiro
