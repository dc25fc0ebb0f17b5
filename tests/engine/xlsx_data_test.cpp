// Excel's own workbooks as merge data: each cell as Excel shows it, made in
// the test as Excel writes the file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>

#include "engine/merge/data_file.h"
#include "temp_home.h"
#include "test_files.h"
#include "xlsx_fixture.h"

namespace kakiro::merge {
namespace {

using testing::SheetPart;
using testing::WorkbookParts;

// inner goes in as raw XML, so a caller escapes it, as B15 does with &amp;. attributes needs its
// own leading space, since it lands straight after the closing quote of r.
QByteArray cell(const char* ref, const QByteArray& inner, const QByteArray& attributes = {}) {
    return QByteArray("<c r=\"") + ref + "\"" + attributes + ">" + inner + "</c>";
}
// number has to agree with the refs inside cells; nothing here checks it.
QByteArray row(int number, const QByteArray& cells, const QByteArray& attributes = {}) {
    return "<row r=\"" + QByteArray::number(number) + "\"" + attributes + ">" + cells + "</row>";
}
// Without a t attribute the cell is a number, and v is its stored form, not the shown text. style
// counts from 1 in the cell formats of list_workbook; 0 leaves s out, as for the plain 1.5.
QByteArray value(const char* ref, const char* v, int style = 0) {
    return cell(ref, QByteArray("<v>") + v + "</v>", style ? " s=\"" + QByteArray::number(style) + "\"" : QByteArray());
}

// Styles 1..: the formats a list of this kind uses.
WorkbookParts list_workbook() {
    WorkbookParts parts;
    // Cells of type s hold an index into this list, counted from 0: the 2 in B2 is the third
    // entry, whose two runs join to one name.
    parts.shared_strings = "<si><t>氏名</t></si><si><t>値</t></si>"
                           "<si><r><t>髙橋</t></r><r><t> 一郎</t></r><rPh sb=\"0\" eb=\"2\"><t>タカハシ</t></rPh></si>";
    // The ids tie these formats to the xf entries below. Ids with no numFmt here, such as 14 or
    // 58, are built into Excel, so the reader has to know them itself.
    parts.number_formats = R"(<numFmt numFmtId="176" formatCode="[$-ja-JP]ggge&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/>)"
                           R"(<numFmt numFmtId="177" formatCode="&quot;¥&quot;#,##0;[Red]&quot;¥&quot;\-#,##0"/>)";
    // Order matters, as a cell names a position: style 4 is the fourth xf, id 9, which turns 0.256
    // into 26%.
    parts.cell_formats = R"(<xf numFmtId="14"/><xf numFmtId="176"/><xf numFmtId="3"/><xf numFmtId="9"/><xf numFmtId="2"/>)"
                         R"(<xf numFmtId="21"/><xf numFmtId="177"/><xf numFmtId="58"/>)";
    const struct {
        const char* name;
        QByteArray value_cell;
    } rows[] = {
        {"shared string, phonetic guide left out", cell("B2", "<v>2</v>", " t=\"s\"")},
        {"inline string", cell("B3", "<is><t>㈱見本</t></is>", " t=\"inlineStr\"")},
        {"general numbers", value("B4", "1.5")},
        {"a date", value("B5", "46372", 1)},
        {"和暦", value("B6", "46372", 2)},
        {"thousands", value("B7", "1234567", 3)},
        {"percent", value("B8", "0.256", 4)},
        {"two decimals", value("B9", "3.14159", 5)},
        {"a time", value("B10", "0.5", 6)},
        {"yen", value("B11", "1500", 7)},
        {"built-in 和暦, the first day of 令和", value("B12", "43586", 8)},
        {"a boolean", cell("B13", "<v>1</v>", " t=\"b\"")},
        {"a formula's saved result", cell("B14", "<f>B7*2</f><v>2469134</v>")},
        {"a formula's text result", cell("B15", "<f>B2&amp;\"様\"</f><v>髙橋 一郎様</v>", " t=\"str\"")},
    };
    QByteArray data = row(1, cell("A1", "<v>0</v>", " t=\"s\"") + cell("B1", "<v>1</v>", " t=\"s\""));
    // Row 1 holds the headings, so entry i goes to row i + 2: entry 0 to A2 beside B2, entry 13 to
    // A15 beside B15. The B refs are written by hand in the table, so a new entry has to take the
    // next number, and the expected list in the test below needs it at the same place.
    for (size_t i = 0; i < std::size(rows); ++i) {
        const QByteArray ref = "A" + QByteArray::number(i + 2);
        data += row(int(i + 2), cell(ref.constData(), "<is><t>" + QByteArray(rows[i].name) + "</t></is>", " t=\"inlineStr\"") +
                                    rows[i].value_cell);
    }
    parts.sheets.push_back({QStringLiteral("名簿"), data, {}, {}});
    return parts;
}

class XlsxDataTest : public ::testing::Test {
protected:
    QString write(const char* name, const WorkbookParts& parts) {
        const QString path = home.file(QString::fromUtf8(name));
        testing::write_xlsx(path, parts);
        return path;
    }
    testing::TempHome home;
};

TEST_F(XlsxDataTest, cells_read_as_excel_shows_them) {
    const DataFile data = DataFile::open(write("名簿.xlsx", list_workbook()));
    EXPECT_EQ(data.columns(), (QStringList{QString::fromUtf8("氏名"), QString::fromUtf8("値")}));
    // Date serials count days: 46372 is 2026/12/16, 43586 is 2019/05/01, and 0.5 is half a day,
    // 12:00:00. Here the first year of an era is 1, where build_today_text writes 元年 with the
    // kanji separator.
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"shared string, phonetic guide left out", "髙橋 一郎"},
        {"inline string", "㈱見本"},
        {"general numbers", "1.5"},
        {"a date", "2026/12/16"},
        {"和暦", "令和8年12月16日"},
        {"thousands", "1,234,567"},
        {"percent", "26%"},
        {"two decimals", "3.14"},
        {"a time", "12:00:00"},
        {"yen", "¥1,500"},
        {"built-in 和暦, the first day of 令和", "令和1年5月1日"},
        {"a boolean", "TRUE"},
        {"a formula's saved result", "2469134"},
        {"a formula's text result", "髙橋 一郎様"},
    };
    // Stops the test on a mismatch, because the loop indexes expected by the file's row count.
    ASSERT_EQ(data.row_count(), int(expected.size()));
    for (int i = 0; i < data.row_count(); ++i) {
        const QStringList cells = data.cells(i);
        // The label in column A shows that no row was skipped or shifted before its value is
        // compared.
        EXPECT_EQ(cells[0], QString::fromUtf8(expected[size_t(i)].first));
        EXPECT_EQ(cells[1], QString::fromUtf8(expected[size_t(i)].second)) << expected[size_t(i)].first;
    }
}

TEST_F(XlsxDataTest, sheets_empty_rows_merged_and_hidden_cells) {
    WorkbookParts parts;
    parts.sheets.push_back({QStringLiteral("表紙"),
                            row(1, cell("A1", "<is><t>表紙</t></is>", " t=\"inlineStr\"")) + row(2, cell("A2", "<v>2026</v>")), {}, {}});
    const QByteArray head = row(2, cell("A2", "<is><t>氏名</t></is>", " t=\"inlineStr\"") + cell("B2", "<is><t>区分</t></is>", " t=\"inlineStr\""));
    // Row 4 hidden; B5:B6 merged, its value in B5 only; trailing empty rows.
    // The header is in row 2 under an empty first row; row 3 is an empty <row>.
    const QByteArray rows = head + row(3, "") +
                            row(4, cell("A4", "<is><t>鈴木</t></is>", " t=\"inlineStr\""), " hidden=\"1\"") +
                            row(5, cell("A5", "<is><t>佐藤</t></is>", " t=\"inlineStr\"") + cell("B5", "<is><t>会員</t></is>", " t=\"inlineStr\"")) +
                            row(6, cell("A6", "<is><t>田中</t></is>", " t=\"inlineStr\"") + cell("B6", "")) + row(7, "") + row(8, "");
    parts.sheets.push_back({QStringLiteral("名簿"), rows, "<mergeCells count=\"1\"><mergeCell ref=\"B5:B6\"/></mergeCells>", {}});
    const QString path = write("二枚.xlsx", parts);

    const DataFile first = DataFile::open(path);
    EXPECT_EQ(first.columns(), QStringList{QString::fromUtf8("表紙")});  // without a name, the first sheet
    EXPECT_EQ(first.cells(0), QStringList{"2026"});
    const DataFile data = DataFile::open(path, std::nullopt, QStringLiteral("名簿"));
    ASSERT_EQ(data.row_count(), 3);
    // Numbers count from the row below the heading: the empty row 3 is 1, so 鈴木 in row 4 is 2.
    EXPECT_EQ(data.number_at(0), 2);  // the empty row keeps its place, as in a CSV
    EXPECT_EQ(data.empty_rows(), 3);  // row 3, and the two at the end
    // Row 4 has no B cell at all, yet its record is filled up to the heading's two columns.
    EXPECT_EQ(data.cells(0), (QStringList{QString::fromUtf8("鈴木"), QString()}));
    EXPECT_EQ(data.cells(1), (QStringList{QString::fromUtf8("佐藤"), QString::fromUtf8("会員")}));
    EXPECT_EQ(data.cells(2), (QStringList{QString::fromUtf8("田中"), QString()}));  // merged: the top-left's value only
    EXPECT_EQ(data.notes(), QStringList{QString::fromUtf8("非表示の行または列も読み込みました")});
}

TEST_F(XlsxDataTest, what_cannot_be_read_is_refused_with_its_reason) {
    // The sheet's private copy goes to the temporary folder: this test's own,
    // so that other tests running beside it do not count.
    const QByteArray previous_tmp = qgetenv("TMPDIR");
    const QString own_tmp = home.file("tmp");
    QDir().mkpath(own_tmp);
    // Has to come before the first open below, as Qt finds the temporary folder on Unix through
    // TMPDIR.
    qputenv("TMPDIR", QFile::encodeName(own_tmp));
    WorkbookParts no_result;
    no_result.sheets.push_back({QStringLiteral("Sheet1"),
                                row(1, cell("A1", "<is><t>金額</t></is>", " t=\"inlineStr\"")) + row(2, cell("A2", "<f>1+1</f>")), {}, {}});
    // The same 512 bytes serve two cases, and only the file name tells them apart: .xls is
    // reported as the old format, .xlsx as protected by a password.
    const QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + QByteArray(504, '\0'));
    const struct {
        const char* name;
        // Called in the loop, so each file is written just before it is opened. The first two
        // cases share one workbook: asking for 名簿 has to fail on the sheet's name, not on the
        // unsaved result in A2.
        std::function<QString()> make;
        const char* says;
        QString sheet;
    } cases[] = {
        {"a formula without a saved result", [&] { return write("式.xlsx", no_result); },
         "数式の結果が保存されていないセルがあります（A2）", {}},
        {"a sheet the workbook lacks", [&] { return write("式.xlsx", no_result); },
         "ブックにシート「名簿」がありません（シート: Sheet1）", QStringLiteral("名簿")},
        {"Excel 97-2003", [&] { testing::write_bytes(home.file("古い.xls"), ole); return home.file("古い.xls"); },
         "Excel 97-2003 形式（.xls）は読めません。Excel で .xlsx または CSV として保存してください", {}},
        {"a password", [&] { testing::write_bytes(home.file("鍵.xlsx"), ole); return home.file("鍵.xlsx"); },
         "パスワードで保護されたブックは読めません", {}},
        {"not a workbook", [&] { testing::write_bytes(home.file("偽.xlsx"), "氏名,値\n"); return home.file("偽.xlsx"); },
         "Excel のブックではありません", {}},
        {"a broken zip", [&] { testing::write_bytes(home.file("壊.xlsx"), "PK\x03\x04garbage"); return home.file("壊.xlsx"); },
         "Excel のブックではありません", {}},
    };
    for (const auto& c : cases) {
        const QString path = c.make();
        try {
            DataFile::open(path, std::nullopt, c.sheet);
            // Non-fatal, like the other checks here, so the remaining cases still run and TMPDIR
            // is put back at the end.
            ADD_FAILURE() << c.name << ": opened";
        } catch (const DataError& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QString::fromUtf8(c.says))) << c.name << ": " << error.what();
        }
    }
    EXPECT_TRUE(QDir(own_tmp).entryList(QDir::Files).isEmpty());  // nothing of ours left behind
    // A null array means the variable was not set, which differs from set but empty. The
    // environment belongs to the whole process, so later tests need the earlier state back.
    if (previous_tmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previous_tmp);
}

}  // namespace
}  // namespace kakiro::merge
