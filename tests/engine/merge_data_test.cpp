// Merge data as Excel and LibreOffice write it, the columns it maps to
// run-time inputs, and the names its rows' outputs get.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "engine/merge/column_mapping.h"
#include "engine/merge/data_file.h"
#include "engine/merge/output_names.h"
#include "engine/merge/row_selection.h"
#include "test_files.h"

namespace kakiro::merge {
namespace {

// 髙 﨑 ㈱ ① in CP932: IBM and NEC extensions that plain Shift_JIS lacks.
const QByteArray CP932_EXTENSIONS("\xFB\xFC\xFA\xB1\x87\x8A\x87\x40");
// The byte order mark in its UTF-8 form. Left in the text, it would make the first header cell
// differ from the same name typed by hand.
const QByteArray BOM("\xEF\xBB\xBF");

// One table entry: `bytes` go to disk as `file_name`, and the fields after that say what the
// opened DataFile must report.
struct ReadCase {
    const char* name;
    QByteArray bytes;
    QString file_name;  // the extension tells TSV
    Encoding encoding;
    QStringList columns;
    QList<QStringList> rows;
    // Rows of separators alone count here. The "e.csv" data ends in two `,,` rows and one bare
    // line break, and 2 is expected, not 3.
    int empty_rows;
};

class DataFileTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        testing::write_bytes(path, bytes);
        return path;
    }

    // The index runs over kept rows, so a row left out as empty takes no place here. A row's own
    // number comes from number_at().
    static QList<QStringList> all_rows(const DataFile& data) {
        QList<QStringList> rows;
        for (int i = 0; i < data.row_count(); ++i) rows << data.cells(i);
        return rows;
    }

    // The message of the DataError that opening `bytes` throws; empty when none.
    QString refusal(const QByteArray& bytes, const QString& name = QStringLiteral("data.csv")) {
        // Only DataError is turned into text. Another exception type escapes and fails the test,
        // so a crash in decoding cannot pass for a refusal.
        try {
            DataFile::open(write(name, bytes));
        } catch (const DataError& e) {
            return QString::fromUtf8(e.what());
        }
        // Data that opens without an error gives an empty string. The callers look for a non-empty
        // fragment in it, so a missing refusal fails their check.
        return {};
    }

    QTemporaryDir dir;
};

TEST_F(DataFileTest, reads_what_excel_and_libreoffice_write) {
    // The same four characters that CP932_EXTENSIONS holds as bytes, for comparison after
    // decoding.
    const QString sj = QString::fromUtf8("髙﨑㈱①");
    const std::vector<ReadCase> cases = {
        {"CP932 with NEC/IBM characters, CRLF", "name,no\r\n" + CP932_EXTENSIONS + ",1\r\n\x82\xA0,2\r\n", "a.csv",
         Encoding::Cp932, {"name", "no"}, {{sj, "1"}, {QString::fromUtf8("あ"), "2"}}, 0},
        {"UTF-8 with a BOM: not part of the first column's name", BOM + "氏名,番号\n山田,1\n", "b.csv",
         Encoding::Utf8, {QString::fromUtf8("氏名"), QString::fromUtf8("番号")}, {{QString::fromUtf8("山田"), "1"}}, 0},
        {"UTF-8 without a BOM", "氏名\n髙橋\n", "c.csv", Encoding::Utf8, {QString::fromUtf8("氏名")},
         {{QString::fromUtf8("髙橋")}}, 0},
        {"quoted comma, quote and line break kept; spaces around a value left out", "a,b\r\n\"x, y\",\"say \"\"hi\"\"\"\r\n\"line1\nline2\", sp \r\n",
         "d.csv", Encoding::Utf8, {"a", "b"}, {{"x, y", "say \"hi\""}, {"line1\nline2", "sp"}}, 0},
        {"full-width spaces around a value left out, inside kept", "氏名\n\u3000 鈴木\u3000三郎 \u3000\n", "h.csv", Encoding::Utf8,
         {QString::fromUtf8("氏名")}, {{QString::fromUtf8("鈴木\u3000三郎")}}, 0},
        {"trailing empty rows as Excel leaves them; fewer cells are empty", "a,b,c\r\n1,2,3\r\n4\r\n,,\r\n,,\r\n\r\n",
         "e.csv", Encoding::Utf8, {"a", "b", "c"}, {{"1", "2", "3"}, {"4", "", ""}}, 2},
        {"TSV by its extension", "a\tb\n1,5\t2\n", "f.tsv", Encoding::Utf8, {"a", "b"}, {{"1,5", "2"}}, 0},
        {"a last row without a line break", "a\n1\n2", "g.csv", Encoding::Utf8, {"a"}, {{"1"}, {"2"}}, 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // No encoding is passed, so it has to be found from the bytes. The file name matters too:
        // under "f.tsv" the text `1,5` stays one cell, because only the tab separates.
        const DataFile data = DataFile::open(write(c.file_name, c.bytes));
        EXPECT_EQ(data.encoding(), c.encoding);
        EXPECT_EQ(data.columns(), c.columns);
        EXPECT_EQ(all_rows(data), c.rows);
        EXPECT_EQ(data.empty_rows(), c.empty_rows);
    }
}

TEST_F(DataFileTest, rows_keep_their_numbers_and_read_in_any_order) {
    const DataFile data = DataFile::open(write("n.csv", "a,b\r\n1\r\n,\r\n\"3\r\nx\"\r\n4\r\n"));
    ASSERT_EQ(data.row_count(), 3);
    EXPECT_EQ(data.number_at(0), 1);
    EXPECT_EQ(data.number_at(1), 3);  // row 2 is empty and left out
    EXPECT_EQ(data.number_at(2), 4);
    // The rows are read last to first, which a reader that can only move forward would fail. The
    // single cell `4` is filled up to the two columns of the header.
    EXPECT_EQ(data.cells(2), (QStringList{"4", ""}));
    EXPECT_EQ(data.cells(1), (QStringList{"3\r\nx", ""}));
    EXPECT_EQ(data.cells(0), (QStringList{"1", ""}));
}

TEST_F(DataFileTest, the_user_may_choose_the_encoding) {
    // Read as CP932, the same six bytes pair up as E3 81, 82 E3 and 81 82. They are valid in both
    // encodings, so the bytes alone cannot show which one was meant.
    const QString path = write("u.csv", "a\n\xE3\x81\x82\xE3\x81\x84\n");  // あい in UTF-8, three CP932 characters
    EXPECT_EQ(DataFile::open(path).cells(0), QStringList{QString::fromUtf8("あい")});
    // An encoding given by the caller takes the place of detection, even where the bytes are valid
    // UTF-8.
    const DataFile as_cp932 = DataFile::open(path, Encoding::Cp932);
    EXPECT_EQ(as_cp932.encoding(), Encoding::Cp932);
    // value(0) gives an empty string when there is no cell, so a wrong result fails the comparison
    // instead of stopping the program.
    EXPECT_EQ(as_cp932.cells(0).value(0).size(), 3);
}

TEST_F(DataFileTest, bad_data_is_refused_with_where_and_why) {
    struct Bad {
        const char* name;
        QByteArray bytes;
        QString says;
    };
    // Cases with NUL bytes need an explicit length, since a QByteArray made from a plain literal
    // ends at the first NUL. The UTF-32 mark begins with FF FE, which is also the whole UTF-16
    // mark, so the longer one has to be told apart first. Row numbers in the messages leave out
    // the header: of the four data rows under `a,b`, the second and fourth are too wide.
    const std::vector<Bad> cases = {
        {"empty file", "", "空です"},
        {"header only", "a,b\r\n", "データの行がありません"},
        {"binary", QByteArray("a,b\n\x00\x01\x02", 7), "テキストファイルではありません"},
        {"UTF-16", "\xFF\xFE" "a\x00", "UTF-16"},
        {"UTF-32 little-endian is not taken for UTF-16", QByteArray("\xFF\xFE\0\0a\0\0\0", 8), "UTF-32"},
        {"two columns of one name", "氏名,番号,氏名\n1,2,3\n", "同じ名前の列が 2 つあります: 氏名"},
        {"more cells than the header, rows named", "a,b\n1,2\n1,2,3\n4,5\n6,7,8,9\n", "見出しより列の多い行があります（2、4 行目）"},
        {"an undecodable byte, row and column named", "a,b\n1,2\n3,\x82\xFF\n", "2 行目、「b」"},
        {"a CP932 lead byte cut at the cell's end", "a,b\nx\x82,2\n", "1 行目、「a」"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = refusal(c.bytes);
        EXPECT_TRUE(message.contains(c.says)) << message.toStdString();
    }
}

// A stray quote must not pull the rows after it into one cell: what no
// spreadsheet writes is refused where it is.
TEST_F(DataFileTest, quoting_that_is_not_well_formed_is_refused_at_its_row_and_column) {
    struct Bad {
        const char* name;
        QByteArray bytes;
        QString says;
    };
    // A header and two well-formed rows. A bad row appended to them is data row 3, the number the
    // messages must give.
    const QByteArray rows = "氏名,住所\n" "山田,東京\n" "佐藤,大阪\n";
    // The CP932 case opens a quote, holds three two-byte characters and a doubled quote, which
    // stands for one quote inside the cell, and ends on a lone lead byte. The unclosed quote must
    // be reported there, not the broken character.
    const std::vector<Bad> cases = {
        {"a quote inside an unquoted cell", rows + "鈴木,大阪\"北区\n" "田中,京都\n", "3 行目、「住所」"},
        {"a quoted cell never closed", rows + "鈴木,\"大阪\n" "田中,京都\n", "閉じないままファイルが終わっています（3 行目、「住所」）"},
        {"cut inside a CP932 character inside quotes", "a,b\n1,\"\x91\xE5\x8D\xE3\x95\x7B\x22\x22\x96", "閉じないまま"},
        {"text after a closing quote", rows + "\"鈴木\"様,大阪\n", "3 行目、「氏名」"},
        {"a space after a closing quote", rows + "鈴木,\"大阪\" \n", "3 行目、「住所」"},
        {"in the header", "\"氏名\"x,住所\n1,2\n", "見出しの 1 列目"},
        {"in a TSV file", "a\tb\n1\t\"x\"y\n", "1 行目、「b」"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name picks the extension: without "TSV" in it, the tab-separated case would
        // be read as CSV.
        const QString message = refusal(c.bytes, QString::fromLatin1(c.name).contains("TSV") ? "data.tsv" : "data.csv");
        // The word for quotation mark must appear, so a refusal for some other reason at the same
        // row and column does not count.
        EXPECT_TRUE(message.contains(QStringLiteral("引用符"))) << message.toStdString();
        EXPECT_TRUE(message.contains(c.says)) << message.toStdString();
    }
}

// Comparing each name with those before it would take about 5,000 million comparisons at this
// width. No time is asserted; such a check would show as a very slow test.
TEST_F(DataFileTest, a_header_of_100000_columns_is_checked_in_one_pass) {
    QByteArray header;
    QByteArray row;
    for (int i = 0; i < 100000; ++i) {
        header += "c" + QByteArray::number(i) + ',';
        row += "1,";
    }
    // The loop leaves a separator at the end of both lines, which would add one more column with
    // an empty name.
    header.chop(1);
    row.chop(1);
    const DataFile data = DataFile::open(write("wide.csv", header + '\n' + row + '\n'));
    EXPECT_EQ(data.columns().size(), 100000);
    // The repeat is the last column: every name before it was compared.
    EXPECT_TRUE(refusal(header + ",c0\n" + row + ",1\n").contains(QStringLiteral("同じ名前の列が 2 つあります: c0")));
}

TEST_F(DataFileTest, a_long_cell_is_read_like_any_other) {
    const QByteArray long_cell(100000, 'x');
    const DataFile data = DataFile::open(write("long.csv", "a,b\n1," + long_cell + "\n2,y\n"));
    ASSERT_EQ(data.row_count(), 2);
    EXPECT_EQ(data.cells(0)[1].size(), 100000);
    // The row after the long cell shows that reading resumes at the right place.
    EXPECT_EQ(data.cells(1), (QStringList{"2", "y"}));
}

TEST(ColumnMappingTest, columns_fill_the_inputs_they_name) {
    const QStringList labels{QString::fromUtf8("氏名"), "No.", QString::fromUtf8("住所"), QString::fromUtf8("日付")};
    const QStringList columns{QString::fromUtf8("Ｎｏ．"), QString::fromUtf8(" 氏名 "), QString::fromUtf8("氏名"),
                              QString::fromUtf8("備考"), QString()};
    // The result has one entry per label, in label order, and `column` is an index into `columns`.
    const ColumnMapping mapping = map_columns(labels, columns);
    ASSERT_EQ(mapping.inputs.size(), 4u);
    EXPECT_EQ(mapping.inputs[0].column, 2);  // the same text wins over " 氏名 "
    EXPECT_EQ(mapping.inputs[1].column, 0);  // NFKC: full-width Ｎｏ． is No.
    EXPECT_FALSE(mapping.inputs[2].column);
    EXPECT_FALSE(mapping.inputs[3].column);
    EXPECT_EQ(mapping.unmapped(), (QStringList{QString::fromUtf8("住所"), QString::fromUtf8("日付")}));
    // The column that lost to the exact match is listed with its spaces as written. The column
    // without a name is not listed at all.
    EXPECT_EQ(mapping.unused, (QStringList{QString::fromUtf8(" 氏名 "), QString::fromUtf8("備考")}));
}

TEST(RowSelectionTest, ranges_and_single_rows) {
    // Both ends of a range belong to it, and a space after the comma is allowed.
    const RowSelection rows = RowSelection::parse("2-4, 7");
    for (const int number : {2, 3, 4, 7}) EXPECT_TRUE(rows.contains(number)) << number;
    for (const int number : {1, 5, 6, 8}) EXPECT_FALSE(rows.contains(number)) << number;
    // A default-made selection takes in rows of any number, while parsing an empty text is refused
    // below.
    EXPECT_TRUE(RowSelection().contains(100000));
    for (const char* bad : {"", "0", "3-1", "a", "1-", "-2"}) EXPECT_THROW(RowSelection::parse(bad), DataError) << bad;
}

class OutputNamesTest : public ::testing::Test {
protected:
    // The cells passed to path_for() follow this order: the first is 氏名, the second 会社.
    const QStringList columns{QString::fromUtf8("氏名"), QString::fromUtf8("会社")};
    QTemporaryDir dir;

    // Every call makes a new namer with no names used yet. A test about repeated names must keep
    // one and call it again.
    OutputNamer namer(const QString& pattern, const QStringList& reserved = {}) {
        return OutputNamer(NamePattern::parse(pattern, columns), dir.path(), QString::fromUtf8("申請書"),
                           QString::fromUtf8("_記入済"), reserved);
    }
};

TEST_F(OutputNamesTest, patterns_give_names) {
    struct Case {
        QString pattern;
        QStringList cells;
        long long number;  // {連番}
        int row;           // {行番号}
        QString name;
    };
    // A width is a minimum filled with zeros: row 12 at width 4 gives 0012, but 1000000000001 at
    // width 6 keeps all its digits. Characters not fit for a file name become `_` one by one, and
    // spaces and dots at the ends go. When nothing is left, as with " . ", the name falls back to
    // the sequence number 5, not the row number 8.
    const std::vector<Case> cases = {
        {DEFAULT_NAME_PATTERN, {"a", "b"}, 7, 9, QString::fromUtf8("申請書_007_記入済.pdf")},
        {QString::fromUtf8("{会社}-{氏名}-{連番}"), {QString::fromUtf8("山田"), QString::fromUtf8("㈱髙")}, 12, 14,
         QString::fromUtf8("㈱髙-山田-12_記入済.pdf")},
        {QString::fromUtf8("{行番号:4}_{連番:2}"), {"a", "b"}, 3, 12, QString::fromUtf8("0012_03_記入済.pdf")},
        {QString::fromUtf8("{行番号}"), {"a", "b"}, 1000000000001LL, 5, QString::fromUtf8("5_記入済.pdf")},
        {QString::fromUtf8("受付{連番:6}"), {"a", "b"}, 1000000000001LL, 5, QString::fromUtf8("受付1000000000001_記入済.pdf")},
        {QString::fromUtf8("{氏名}"), {"a/b\\c:d*e?f\"g<h>i|j\tk", ""}, 1, 1, QString::fromUtf8("a_b_c_d_e_f_g_h_i_j_k_記入済.pdf")},
        {QString::fromUtf8("{氏名}"), {QString::fromUtf8("  .山田.  "), ""}, 1, 1, QString::fromUtf8("山田_記入済.pdf")},
        {QString::fromUtf8("{氏名}"), {" . ", ""}, 5, 8, QString::fromUtf8("5_記入済.pdf")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        // A new namer per case matters: two of the cases give 5_記入済.pdf, and a shared one would
        // number the second.
        EXPECT_EQ(namer(c.pattern).path_for(c.cells, c.number, c.row), QDir(dir.path()).filePath(c.name));
    }
}

TEST_F(OutputNamesTest, a_long_japanese_name_is_cut_at_a_character_within_255_bytes) {
    // This makes 200 characters of 3 bytes and 10 of 4 bytes, 640 bytes in all. The ending takes
    // 14 of the 255, which leaves room for at most 80 of the 3-byte characters, 254 bytes
    // together.
    const QString long_name = QString::fromUtf8("髙").repeated(200) + QString::fromUtf8("𠮷").repeated(10);
    const QString path = namer(QString::fromUtf8("{氏名}")).path_for({long_name, ""}, 1, 1);
    const QString name = QFileInfo(path).fileName();
    EXPECT_LE(name.toUtf8().size(), 255);
    // The lower bound keeps the cut from taking away much more than it must.
    EXPECT_GT(name.toUtf8().size(), 245);
    EXPECT_TRUE(name.endsWith(QString::fromUtf8("_記入済.pdf")));
    EXPECT_TRUE(name.startsWith(QString::fromUtf8("髙髙")));
    EXPECT_FALSE(name.toUtf8().contains("\xEF\xBF\xBD"));  // no character cut in half
    // Half of a surrogate pair would not survive the way through UTF-8 and back.
    EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name);
}

TEST_F(OutputNamesTest, the_same_name_twice_is_numbered_and_reported) {
    // The reserved path counts as taken although no such file is on disk.
    OutputNamer names = namer(QString::fromUtf8("{氏名}"), {dir.filePath(QString::fromUtf8("山田_記入済.pdf"))});
    const QString first = names.path_for({QString::fromUtf8("佐藤"), ""}, 1, 1);
    const QString second = names.path_for({QString::fromUtf8("佐藤"), ""}, 2, 2);
    const QString third = names.path_for({QString::fromUtf8("佐藤"), ""}, 3, 3);
    const QString reserved = names.path_for({QString::fromUtf8("山田"), ""}, 4, 4);
    EXPECT_TRUE(first.endsWith(QString::fromUtf8("/佐藤_記入済.pdf")));
    // The counter starts at 2 and goes before the ending, so the ending stays whole.
    EXPECT_TRUE(second.endsWith(QString::fromUtf8("/佐藤_2_記入済.pdf")));
    EXPECT_TRUE(third.endsWith(QString::fromUtf8("/佐藤_3_記入済.pdf")));
    EXPECT_TRUE(reserved.endsWith(QString::fromUtf8("/山田_2_記入済.pdf")));
    // One note for each changed name: the second and third 佐藤 and the 山田 that met the reserved
    // path.
    ASSERT_EQ(names.notes().size(), 3);
    EXPECT_TRUE(names.notes()[0].startsWith(QString::fromUtf8("2行目:")));
}

TEST_F(OutputNamesTest, a_pattern_that_names_a_missing_column_is_refused) {
    // In order: an unknown column, a brace never closed, a width that is no number, one too large,
    // and an empty one. Parsing refuses them, before a row is given a name.
    for (const char* bad : {"{住所}", "{氏名", "{連番:x}", "{行番号:13}", "{行番号:}"}) {
        EXPECT_THROW(NamePattern::parse(QString::fromUtf8(bad), columns), DataError) << bad;
    }
}

}  // namespace
}  // namespace kakiro::merge
