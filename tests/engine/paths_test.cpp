/*
 * Tables of names pin down the path helpers: what counts as a PDF, how a name splits into stem and
 * extension, which raw command line bytes decode and which suffixes are refused. The tests share
 * no state and open no files, so a new case is one more row.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "engine/paths.h"

namespace kakiro {
namespace {

TEST(PdfPaths, KeepsOnlyPdfExtensionInOrderWithDuplicates) {
    // The match ignores case and looks at the end, so a.pdf.bak drops out, and so does pdf, which
    // has no dot.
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

TEST(PdfPaths, StemAndExtensionTable) {
    // The last dot goes with the extension, so "a." gives "a" and ".". Where nothing but dots
    // stands before it, as in .hidden and ..pdf, the whole name is stem.
    const struct {
        const char* path;
        const char* stem;
        const char* extension;
    } cases[] = {
        {"/帳票/見積書.rev.pdf", "見積書.rev", ".pdf"},
        {"見積書.PDF", "見積書", ".PDF"},
        {".hidden.pdf", ".hidden", ".pdf"},
        {".hidden", ".hidden", ""},
        {"..pdf", "..pdf", ""},
        {"a.", "a", "."},
        {"noext", "noext", ""},
    };
    for (const auto& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        // split_extension gets the bare name and stem_of the whole path; both must find the same
        // stem.
        const NameParts parts = split_extension(QFileInfo(path).fileName());
        EXPECT_EQ(parts.stem, QString::fromUtf8(c.stem)) << c.path;
        EXPECT_EQ(parts.extension, QString::fromUtf8(c.extension)) << c.path;
        EXPECT_EQ(stem_of(path), QString::fromUtf8(c.stem)) << c.path;
    }
}

TEST(PdfPaths, CommandLineNamesMustBeUtf8) {
    const struct {
        QByteArray raw;
        std::optional<QString> text;
    } cases[] = {
        {"plain.pdf", QStringLiteral("plain.pdf")},
        {"見積書.pdf", QStringLiteral("見積書.pdf")},
        {"bad\xff.pdf", std::nullopt},
        {"\x8c\xa9\x90\xcf.pdf", std::nullopt},  // 見積 in Shift_JIS
        {"cut\xe8\xa6.pdf", std::nullopt},       // a UTF-8 sequence cut short
    };
    for (const auto& c : cases) EXPECT_EQ(command_line_name(c.raw), c.text) << c.raw.toStdString();
    // The undecodable byte is spelled out as \xff, so the message itself stays valid text.
    EXPECT_EQ(not_utf8_message("bad\xff.pdf"),
              QStringLiteral("UTF-8 ではない名前は扱えません（bad\\xff.pdf）。ファイル名を UTF-8 に直してください"));
}

TEST(PdfPaths, SuffixesWithAFolderSeparatorAreRefused) {
    // Two dots alone pass, as in _x..y; a slash or a backslash is what gets refused.
    for (const char* suffix : {"_記入済", "", " (2)", "_x..y"}) EXPECT_FALSE(suffix_problem(QString::fromUtf8(suffix))) << suffix;
    for (const char* suffix : {"/../../escaped", "_x/../b", "a\\b"}) EXPECT_TRUE(suffix_problem(QString::fromUtf8(suffix))) << suffix;
}

}  // namespace
}  // namespace kakiro
