// kakiro-fill --data: one form for every row of a list, from the command line.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "checking_tools.h"
#include "cli_process.h"
#include "engine/pdf/document.h"
#include "engine/records/template_file.h"
#include "pdf_fixture.h"
#include "temp_home.h"
#include "xlsx_fixture.h"
#include "test_files.h"

namespace kakiro {
namespace {

using testing::kakiro_fill;
using testing::ProcessResult;

// Runs kakiro-fill as a process of its own over a template, a list and a one-page form, then
// checks the exit status, the printed text and the PDFs on disk. SetUp() writes form and template
// into the test's temporary home; merge() writes the list and starts the program; outputs() and
// text_of() read back what came of it. Tests with a workbook, a shell limit or other fields go
// round merge() and build their own command line. Runs within one test share the folder, so files
// of an earlier run are still there for a later check.
class MergeCommandTest : public ::testing::Test {
protected:
    // The labels are what columns are matched to. No field has a fixed value, so a run must find a
    // column or an --answer for each of the three, or leave it blank.
    void SetUp() override {
        testing::FixturePage page;
        page.texts = {{72, 700, 12, "Application"}};
        testing::write_pdf(form, {page});
        write_template(tpl, Json{{"name", "申請書"},
                                 {"fields", Json::parse(R"([{"type": "prompt", "label": "氏名", "x": 72, "y": 100},
                                     {"type": "prompt", "label": "No.", "x": 72, "y": 120},
                                     {"type": "prompt", "label": "日付", "x": 72, "y": 140}])")}});
    }

    // Replaces the list at each call, so one test can try several. The form goes last, after
    // `extra`.
    ProcessResult merge(const QByteArray& csv, const QStringList& extra) {
        testing::write_bytes(data, csv);
        return kakiro_fill(QStringList{"--template", tpl, "--data", data} + extra + QStringList{form});
    }

    // Looks in the home folder itself, not below it, and sorts by name, not by row. A combined
    // all.pdf does not match the pattern and so is not counted.
    QStringList outputs() const { return QDir(home.path()).entryList({"*_記入済.pdf"}, QDir::Files, QDir::Name); }
    static QString text_of(const QString& path) { return pdf::Document::open(path).page(0).text(); }

    // Must stay the first member: members are initialised in the order declared, and the paths
    // below call home.file().
    testing::TempHome home;
    const QString form = home.file("form.pdf");
    const QString tpl = home.file("t.kktpl.json");
    const QString data = home.file("list.csv");
};

// "Excel: CSV (コンマ区切り)": CP932, CRLF; 髙 and ① are CP932's own.
const QByteArray EXCEL_CSV = "\x8E\x81\x96\xBC,\x82\x6D\x82\x8F\x81\x44,\x94\xF5\x8D\x6C\r\n"  // 氏名,Ｎｏ．,備考
                             "\xFB\xFC\x8B\xB4,\x87\x40,a\r\n"                                     // 髙橋,①
                             "\x8D\xB2\x93\xA1,2,b\r\n"                                             // 佐藤,2
                             "\x93\x63\x92\x86,3,c\r\n";                                            // 田中,3

// Rows are counted without the heading, so 1 and 3 are 髙橋 and 田中, and 佐藤 is left out. No column is
// called 日付; its value comes from --answer, and with that the run ends with 0.
TEST_F(MergeCommandTest, fills_one_pdf_per_chosen_row_from_excels_japanese_csv) {
    const ProcessResult run = merge(EXCEL_CSV, {"--rows", "1,3", "--name", "{氏名}", "--answer", "日付=12月"});
    EXPECT_EQ(run.status, 0) << run.out.toStdString() << run.err.toStdString();
    // Name order puts 田 (U+7530) before 髙 (U+9AD9), though 髙橋 is the earlier row.
    EXPECT_EQ(outputs(), (QStringList{QString::fromUtf8("田中_記入済.pdf"), QString::fromUtf8("髙橋_記入済.pdf")}));
    const QString first = text_of(home.file(QString::fromUtf8("髙橋_記入済.pdf")));
    // The ① shows two things at once: the CP932 bytes were decoded, and the full-width heading Ｎｏ．
    // was matched to the label No.
    EXPECT_TRUE(first.contains(QString::fromUtf8("髙橋")) && first.contains(QString::fromUtf8("①")) &&
                first.contains(QString::fromUtf8("12月")))
        << first.toStdString();
}

// The status is 0 although 日付 has no answer; a real run with the same gap ends with 1, as
// exit_statuses shows.
TEST_F(MergeCommandTest, the_dry_run_prints_the_mapping_and_the_names_and_writes_nothing) {
    const ProcessResult run = merge(EXCEL_CSV, {"--dry-run"});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    for (const char* line : {"データ: list.csv（CP932 (Shift_JIS)、3 行中 3 行を記入）", "✓ 氏名 ← 列「氏名」",
                             "✓ No. ← 列「Ｎｏ．」", "✗ 日付（列なし: 答えがないため空欄）", "使わない列: 備考",
                             "2行目 -> "}) {
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(line))) << line << '\n' << run.out.toStdString();
    }
    // Without --name, a file is called after the form and a three-digit number, and the dry run
    // prints the whole path.
    EXPECT_TRUE(run.out.contains(QDir(home.path()).filePath("form_002_記入済.pdf"))) << run.out.toStdString();
    EXPECT_TRUE(outputs().isEmpty());

    // The folder of a dry run need not be there yet: its names are shown.
    const QString later = home.file("later");
    // A real run refuses a missing --out-dir with status 2; the dry run accepts it and, as checked
    // below, does not create it.
    const ProcessResult ahead = merge(EXCEL_CSV, {"--dry-run", "--out-dir", later});
    EXPECT_EQ(ahead.status, 0) << ahead.err.toStdString();
    EXPECT_TRUE(ahead.out.contains(QDir(later).filePath("form_001_記入済.pdf"))) << ahead.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(later));
}

// Status 1 means the run went through but something needs a look; 2 means it was refused and wrote
// no output.
TEST_F(MergeCommandTest, exit_statuses) {
    // An input without a column and without --answer: written blank, warned of.
    const ProcessResult blank = merge("氏名,No.\nA,1\n", {});
    EXPECT_EQ(blank.status, 1);
    EXPECT_TRUE(blank.out.contains(QString::fromUtf8("1行目: 実行時入力「日付」の答えがないため空欄です"))) << blank.out.toStdString();
    // The blank form was really written. It has to go, or the check for no outputs at the end
    // would find it.
    QFile::remove(home.file("form_001_記入済.pdf"));

    struct Refused {
        QByteArray csv;
        QStringList extra;
        QString says;
    };
    // In the first case "A,1" has two cells under one heading, and the message calls it row 1
    // because the heading is not counted. The others fail on an empty list, an unknown column in
    // the name, a malformed row range, missing folders and an unknown encoding.
    const std::vector<Refused> refused = {
        {"氏名\nA,1\n", {}, QString::fromUtf8("見出しより列の多い行があります（1 行目）")},
        {"氏名\n", {}, QString::fromUtf8("データの行がありません")},
        {"氏名\nA\n", {"--name", "{住所}"}, QString::fromUtf8("ファイル名に使う列がデータにありません: {住所}")},
        {"氏名\nA\n", {"--rows", "2-x"}, QString::fromUtf8("行の指定が正しくありません")},
        {"氏名\nA\n", {"--out-dir", "/nonexistent/folder"}, QString::fromUtf8("出力先のフォルダがありません")},
        {"氏名\nA\n", {"--combined", "/nonexistent/folder/all.pdf"}, QString::fromUtf8("出力先のフォルダがありません")},
        {"氏名\nA\n", {"--encoding", "latin1"}, QString::fromUtf8("--encoding には cp932 か utf-8")},
    };
    // Refusals are looked for in stderr, whereas the warning about a blank input above is in
    // stdout.
    for (const Refused& r : refused) {
        const ProcessResult run = merge(r.csv, r.extra);
        EXPECT_EQ(run.status, 2) << r.says.toStdString();
        EXPECT_TRUE(run.err.contains(r.says)) << run.err.toStdString();
    }
    // One check after the loop covers the refused runs together, since they share the home folder.
    EXPECT_TRUE(outputs().isEmpty());
}

// Excel's own workbook as data: its sheet by name, its cells as shown.
TEST_F(MergeCommandTest, an_excel_workbook_is_data_as_it_is) {
    // Number format 14 is the built-in short date of the workbook format; cell C2 takes it up with
    // s="1".
    testing::WorkbookParts parts;
    parts.cell_formats = R"(<xf numFmtId="14"/>)";
    // Inline strings keep the text in the cell itself, so the sheets need no shared string table.
    const auto text = [](const char* ref, const char* value) {
        return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + value + "</t></is></c>";
    };
    // A sheet with other contents comes first, so a run that ignored --sheet and took the first
    // one would find none of the labels.
    parts.sheets.push_back({QStringLiteral("表紙"), "<row r=\"1\">" + text("A1", "x") + "</row><row r=\"2\">" + text("A2", "y") + "</row>", {}, {}});
    parts.sheets.push_back({QStringLiteral("名簿"),
                            "<row r=\"1\">" + text("A1", "氏名") + text("B1", "No.") + text("C1", "日付") + "</row>"
                            "<row r=\"2\">" + text("A2", "髙橋") + "<c r=\"B2\"><v>7</v></c><c r=\"C2\" s=\"1\"><v>46372</v></c></row>",
                            {}, {}});
    const QString book = home.file("list.xlsx");
    testing::write_xlsx(book, parts);
    const ProcessResult dry = kakiro_fill({"--template", tpl, "--data", book, "--sheet", "名簿", "--dry-run", form});
    EXPECT_EQ(dry.status, 0) << dry.err.toStdString();
    EXPECT_TRUE(dry.out.contains(QString::fromUtf8("データ: list.xlsx（Excel のブック、1 行中 1 行を記入）"))) << dry.out.toStdString();
    // The three inputs have their columns here, so no --answer is needed for status 0.
    const ProcessResult run = kakiro_fill({"--template", tpl, "--data", book, "--sheet", "名簿", "--name", "{氏名}", form});
    EXPECT_EQ(run.status, 0) << run.out.toStdString() << run.err.toStdString();
    const QString page = text_of(home.file(QString::fromUtf8("髙橋_記入済.pdf")));
    // Serial day 46372 is 2026/12/16: 46023 is 1 January 2026, and 349 days later is 16 December.
    // The raw number on the page would mean the cell's format was ignored.
    EXPECT_TRUE(page.contains(QString::fromUtf8("髙橋")) && page.contains("7") && page.contains("2026/12/16")) << page.toStdString();
    const ProcessResult missing = kakiro_fill({"--template", tpl, "--data", book, "--sheet", "名前", form});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.err.contains(QString::fromUtf8("ブックにシート「名前」がありません（シート: 表紙、名簿）"))) << missing.err.toStdString();
}

// An empty answer ("日付=") still counts as an answer: the field stays blank and the status is 0,
// not 1.
TEST_F(MergeCommandTest, all_rows_in_one_pdf) {
    const QString combined = home.file("all.pdf");
    const ProcessResult run = merge(EXCEL_CSV, {"--combined", combined, "--answer", "日付="});
    EXPECT_EQ(run.status, 0) << run.out.toStdString() << run.err.toStdString();
    const pdf::Document doc = pdf::Document::open(combined);
    ASSERT_EQ(doc.page_count(), 3);
    // Pages count from 0, so page 1 is the second row, which shows that row order is kept.
    EXPECT_TRUE(doc.page(1).text().contains(QString::fromUtf8("佐藤")));
    EXPECT_TRUE(outputs().isEmpty());
}

// One bookmark per row used to make a chain of siblings that MuPDF's
// writer followed recursively until the stack ran out (87,290 frames at
// 100,000 rows). With the stack cut to 256 KB the same happened at a few
// thousand rows, so 4,000 show it in seconds.
TEST_F(MergeCommandTest, a_combined_file_of_thousands_of_rows_is_written_with_every_bookmark) {
    constexpr int ROWS = 4000;
    QByteArray csv = "氏名,No.\n";
    for (int row = 1; row <= ROWS; ++row) csv += "R" + QByteArray::number(row) + "," + QByteArray::number(row) + "\n";
    testing::write_bytes(data, csv);
    const QString combined = home.file("all.pdf");
    // The limit is set in a shell that then becomes the program through exec, so the test's own
    // stack is untouched. The first argument after the script is $0, here the program; $1 to $4
    // are template, list, combined file and form.
    const ProcessResult run = testing::run_program(
        "sh", {"-c", R"(ulimit -s 256 && exec "$0" --template "$1" --data "$2" --name "{氏名}" --answer "日付=" --combined "$3" "$4")",
               KAKIRO_FILL, tpl, data, combined, form});
    ASSERT_EQ(run.status, 0) << run.err.right(2000).toStdString();
    EXPECT_EQ(pdf::Document::open(combined).page_count(), ROWS);
    int code = 0;
    // mutool prints one line for each bookmark; the empty part after the last newline is dropped
    // so that the lines can be counted.
    const QStringList lines = testing::run_tool("mutool", {"show", combined, "outline"}, &code).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(code, 0);
    // Groups of 100 at the top, closed ("+"), each holding its rows in order.
    ASSERT_EQ(lines.size(), ROWS + ROWS / 100);
    for (int group = 0; group < ROWS / 100; ++group) {
        const QString& heading = lines[group * 101];
        EXPECT_TRUE(heading.startsWith(QStringLiteral("+\t\"%1〜%2 件目\"\t#page=%3&").arg(group * 100 + 1).arg(group * 100 + 100).arg(group * 100 + 1)))
            << heading.toStdString();
        for (int i = 1; i <= 100; ++i) {
            const int row = group * 100 + i;
            // One arg() fills both %1, as title and page carry the same number. The closing quote
            // and the "&" keep R1 from also matching R10.
            EXPECT_TRUE(lines[group * 101 + i].startsWith(QStringLiteral("|\t\t\"R%1\"\t#page=%1&").arg(row)))
                << lines[group * 101 + i].toStdString();
        }
    }
}

}  // namespace
}  // namespace kakiro

namespace kakiro {
namespace {

// Marks fed by columns: --dry-run says which input feeds a choice or a
// check, and a value that is no option fails the row's file with exit 1.
TEST_F(MergeCommandTest, columns_feed_choice_and_check_marks) {
    // Takes the place of the template from SetUp(), so the prompts are gone and the list needs
    // just these two columns.
    write_template(tpl, Json{{"name", "申請書"},
                             {"fields", Json::parse(R"([
        {"type": "choice_mark", "label": "性別", "page": 0, "x": 100, "y": 100,
         "options": [{"text": "男", "box": [100, 100, 20, 20]}, {"text": "女", "box": [140, 100, 20, 20]}]},
        {"type": "check_mark", "label": "同意", "page": 0, "x": 100, "y": 140, "box": [100, 140, 14, 14]}])")}});
    testing::write_bytes(data, "性別,同意\n女,はい\n");
    const ProcessResult dry = kakiro_fill({"--template", tpl, "--data", data, "--dry-run", form});
    EXPECT_TRUE(dry.out.contains(QString::fromUtf8("✓ 性別 ← 列「性別」（選択に○）"))) << dry.out.toStdString();
    EXPECT_TRUE(dry.out.contains(QString::fromUtf8("✓ 同意 ← 列「同意」（チェック）"))) << dry.out.toStdString();
    EXPECT_EQ(kakiro_fill({"--template", tpl, "--data", data, form}).status, 0);
    testing::write_bytes(data, "性別,同意\n不明,はい\n");
    // 不明 is neither 男 nor 女. That is a fault of one row, not of the command line, so the status is
    // 1 and the message, with the values to choose from, is in stdout.
    const ProcessResult unknown = kakiro_fill({"--template", tpl, "--data", data, form});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_TRUE(unknown.out.contains(QString::fromUtf8("（選べる値: 男、女）"))) << unknown.out.toStdString();
}

}  // namespace
}  // namespace kakiro
