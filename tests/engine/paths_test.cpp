#include <gtest/gtest.h>

#include "engine/paths.h"

namespace kakiro {
namespace {

TEST(PdfPaths, KeepsOnlyPdfExtensionInOrderWithDuplicates) {
    const QStringList args{"FORM.PDF", "notes.txt", "a.pdf.bak", "見積 書.pdf", "FORM.PDF", "pdf", "/tmp/x.Pdf"};
    EXPECT_EQ(pdf_paths(args), (QStringList{"FORM.PDF", "見積 書.pdf", "FORM.PDF", "/tmp/x.Pdf"}));
}

TEST(PdfPaths, ExtensionTable) {
    const struct {
        const char* path;
        bool pdf;
    } cases[] = {
        {"a.pdf", true}, {"A.PDF", true}, {".pdf", true},        {"a.pdf.bak", false},
        {"apdf", false}, {"a.pd", false}, {"フォルダ/帳票.pDf", true}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(has_pdf_extension(QString::fromUtf8(c.path)), c.pdf) << c.path;
}

}  // namespace
}  // namespace kakiro
