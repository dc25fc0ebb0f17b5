/*
 * Reads one sheet out of a workbook's zip and streams it as CSV text. The leading bytes are
 * checked first, then the zip is opened and the sheet's part is found through the workbook's index
 * and its relationships. Shared strings and number formats are loaded before the sheet, because
 * its cells refer to both by position. The XML helpers advance the reader they are given, so each
 * has to stop at the end tag its caller's loop expects. Zip errors are turned into DataError on
 * the way out.
 */
#include "engine/merge/xlsx_sheet.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <map>
#include <vector>

#include "engine/merge/data_file.h"
#include "engine/merge/excel_number_format.h"
#include "engine/pdf/pdf_error.h"
#include "engine/pdf/zip_archive.h"

namespace kakiro::merge {
namespace {

const QByteArray ZIP_MAGIC("PK\x03\x04", 4);
const QByteArray OLE_MAGIC("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);  // .xls, and a workbook with a password

// Being [[noreturn]], it can be the last statement of a function that returns a value.
[[noreturn]] void refuse(const QString& message) {
    throw DataError(message.toStdString());
}

// Judges by the leading bytes, so a zip passes here whatever its suffix. A file shorter than 8
// bytes gives a short `head`, which can only match the zip mark or fall through to the last
// refusal.
void check_kind(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("データファイルを開けません: %1\n%2").arg(QFileInfo(path).fileName(), file.errorString()));
    const QByteArray head = file.read(8);
    if (head.startsWith(ZIP_MAGIC)) return;
    const QString name = QFileInfo(path).fileName();
    // Both kinds share these leading bytes; the suffix only decides which advice the user gets.
    if (head == OLE_MAGIC && QFileInfo(path).suffix().toLower() == QLatin1String("xls"))
        refuse(QStringLiteral("Excel 97-2003 形式（.xls）は読めません。Excel で .xlsx または CSV として保存してください: %1").arg(name));
    if (head == OLE_MAGIC)
        refuse(QStringLiteral("パスワードで保護されたブックは読めません。Excel でパスワードを外して保存してください: %1").arg(name));
    refuse(QStringLiteral("Excel のブックではありません: %1").arg(name));
}

QString attribute(const QXmlStreamReader& xml, const char* name) {
    return xml.attributes().value(QLatin1String(name)).toString();
}

// Matches the local name and ignores the prefix. The relationship id is written as r:id, which
// attribute() would find only under that exact prefix.
QString attribute_ns(const QXmlStreamReader& xml, const char* local) {
    for (const QXmlStreamAttribute& a : xml.attributes())
        if (a.name() == QLatin1String(local)) return a.value().toString();
    return {};
}

// The text of an <si> or <is>: its <t>s, the phonetic guide (<rPh>) left out.
QString text_of(QXmlStreamReader& xml) {
    // Copied, since the view that name() returns does not outlive the next readNext().
    const QString end = xml.name().toString();
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("rPh")) ++phonetic;
        if (xml.isEndElement() && xml.name() == QLatin1String("rPh")) --phonetic;
        // readElementText() moves on to </t>. The pieces of a string split into formatted runs are
        // joined in order.
        if (xml.isStartElement() && xml.name() == QLatin1String("t") && phonetic == 0) text += xml.readElementText();
        if (xml.isEndElement() && xml.name() == end) break;
    }
    return text;
}

// What cell_value needs to resolve a cell: `strings` and `cell_formats` are indexed by numbers in
// the cell, so their order must stay that of the parts they come from.
struct Workbook {
    pdf::ZipArchive zip;
    bool date1904 = false;
    QStringList strings;
    std::vector<QString> cell_formats;  // by style index: the number format's code
    QString sheet_entry;
};

// Belongs after each read loop: atEnd() is also true after a parse error, so without this check a
// damaged part would pass for a short one.
void check_xml(const QXmlStreamReader& xml, const QString& entry) {
    if (xml.hasError()) refuse(QStringLiteral("ブックの %1 が壊れています（%2）").arg(entry, xml.errorString()));
}

QByteArray entry_of(const pdf::ZipArchive& zip, const QString& name) {
    try {
        return zip.read(name);
    } catch (const pdf::PdfError&) {
        refuse(QStringLiteral("ブックの %1 を読めません").arg(name));
    }
}

// What xl/workbook.xml says: the sheets' names and relationship ids, and
// whether days count from 1904.
struct BookIndex {
    // Parallel to `ids`: sheet_entry looks up a position here and uses it there, so both grow
    // together.
    QStringList names;
    QStringList ids;
    bool date1904 = false;
};

BookIndex book_index(const pdf::ZipArchive& zip) {
    BookIndex index;
    QXmlStreamReader xml(entry_of(zip, QStringLiteral("xl/workbook.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("workbookPr"))
            index.date1904 = attribute(xml, "date1904") == QLatin1String("1") || attribute(xml, "date1904") == QLatin1String("true");
        if (xml.name() != QLatin1String("sheet")) continue;
        index.names << attribute(xml, "name");
        index.ids << attribute_ns(xml, "id");
    }
    check_xml(xml, QStringLiteral("xl/workbook.xml"));
    return index;
}

pdf::ZipArchive open_book(const QString& path) {
    check_kind(path);
    try {
        return pdf::ZipArchive::open(path);
    } catch (const pdf::PdfError&) {
        refuse(QStringLiteral("Excel のブックではありません（zip として読めません）: %1").arg(QFileInfo(path).fileName()));
    }
}

// The sheet's part in the zip: by its name, or the first.
QString sheet_entry(const pdf::ZipArchive& zip, const QString& wanted, bool& date1904) {
    const BookIndex index = book_index(zip);
    date1904 = index.date1904;
    // -1 stands for a book without sheets or an unknown name. The comparison is exact, letter case
    // included. A sheet found without an id is refused below as well.
    const qsizetype at = wanted.isEmpty() ? (index.names.isEmpty() ? -1 : 0) : index.names.indexOf(wanted);
    const QString id = at < 0 ? QString() : index.ids[at];
    const QStringList& names = index.names;
    if (id.isEmpty())
        refuse(wanted.isEmpty() ? QStringLiteral("ブックにシートがありません")
                                : QStringLiteral("ブックにシート「%1」がありません（シート: %2）").arg(wanted, names.join(QStringLiteral("、"))));
    QXmlStreamReader rels(entry_of(zip, QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!rels.atEnd()) {
        rels.readNext();
        if (!rels.isStartElement() || rels.name() != QLatin1String("Relationship") || attribute(rels, "Id") != id) continue;
        const QString target = attribute(rels, "Target");
        // A leading slash counts from the zip's root, anything else from xl/:
        // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
        return target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
    }
    refuse(QStringLiteral("ブックのシートの場所が見つかりません"));
}

QStringList shared_strings(const pdf::ZipArchive& zip) {
    QStringList strings;
    const QString entry = QStringLiteral("xl/sharedStrings.xml");
    // The part is optional; a book whose cells use no shared strings may lack it.
    if (!zip.has(entry)) return strings;
    QXmlStreamReader xml(entry_of(zip, entry));
    while (!xml.atEnd()) {
        xml.readNext();
        // An empty <si> is added too, or the indexes of later strings would shift.
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) strings << text_of(xml);
    }
    check_xml(xml, entry);
    return strings;
}

std::vector<QString> cell_formats(const pdf::ZipArchive& zip) {
    std::vector<QString> formats;
    const QString entry = QStringLiteral("xl/styles.xml");
    if (!zip.has(entry)) return formats;
    std::map<int, QString> custom;
    bool in_cell_xfs = false;
    QXmlStreamReader xml(entry_of(zip, entry));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("numFmt"))
            custom[attribute(xml, "numFmtId").toInt()] = attribute(xml, "formatCode");
        // Styles hold <xf> elements in other lists as well, such as cellStyleXfs. A cell's style
        // index counts only those in cellXfs, so the flag is set at its start tag and cleared at
        // its end tag.
        if (xml.name() == QLatin1String("cellXfs")) in_cell_xfs = xml.isStartElement();
        if (in_cell_xfs && xml.isStartElement() && xml.name() == QLatin1String("xf")) {
            const int id = attribute(xml, "numFmtId").toInt();
            const auto found = custom.find(id);
            // A format the book defines wins over the built-in one with the same id. The lookup
            // works in one pass because numFmts precedes cellXfs in the part.
            formats.push_back(found != custom.end() ? found->second : builtin_format(id));
        }
    }
    check_xml(xml, entry);
    return formats;
}

// "AB12" → column 27 (from 0); -1 for what is not a reference.
int column_of(const QString& ref) {
    int column = 0;
    qsizetype i = 0;
    // Base 26 with digits 1 to 26 and no zero: A gives 1, B then 1 * 26 + 2 = 28, and the final
    // minus 1 makes it 27.
    for (; i < ref.size() && ref[i].isLetter(); ++i) column = column * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    return i == 0 ? -1 : column - 1;
}

QString csv_cell(const QString& value) {
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\n')) &&
        !value.contains(QLatin1Char('\r')))
        return value;
    // Inner quotes are doubled: a"b is written as "a""b".
    return QLatin1Char('"') + QString(value).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// One <c>: its value as shown. `xml` stands on its start.
QString cell_value(QXmlStreamReader& xml, const Workbook& book, const QString& ref) {
    // Type and style are read now, because the start tag's attributes are gone once the reader
    // moves.
    const QString type = attribute(xml, "t");
    const int style = attribute(xml, "s").toInt();
    QString value;
    bool has_value = false;
    bool formula = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("c")) break;
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("f")) {
            formula = true;
            xml.readElementText();
        } else if (xml.name() == QLatin1String("v")) {
            value = xml.readElementText();
            has_value = true;
        } else if (xml.name() == QLatin1String("is")) {
            value = text_of(xml);
            has_value = true;
        }
    }
    // Formulas are not calculated here, so a missing result is an error instead of a silently
    // blank field.
    if (formula && !has_value)
        refuse(QStringLiteral("数式の結果が保存されていないセルがあります（%1）。Excel で開いて保存し直してください").arg(ref));
    if (!has_value) return {};
    // An index past the end of the table gives an empty string.
    if (type == QLatin1String("s")) return book.strings.value(value.toInt());
    if (type == QLatin1String("b")) return value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (type == QLatin1String("str") || type == QLatin1String("inlineStr") || type == QLatin1String("e")) return value;
    bool number = false;
    const double v = value.toDouble(&number);
    // Reached by cells of type n or without a type. Text that is no number, such as an ISO date,
    // is passed on unchanged.
    if (!number) return value;
    // A cell without a style reads as style 0; an index outside the table gets an empty code.
    const QString code = style >= 0 && size_t(style) < book.cell_formats.size() ? book.cell_formats[size_t(style)] : QString();
    return excel_shown(v, code, book.date1904);
}

}  // namespace

bool is_workbook(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("xlsx") || suffix == QLatin1String("xlsm") || suffix == QLatin1String("xls");
}

QStringList workbook_sheets(const QString& path) {
    return book_index(open_book(path)).names;
}

void write_sheet_as_csv(const QString& path, const QString& sheet, QIODevice& out, QStringList& notes) {
    Workbook book{open_book(path), false, {}, {}, {}};
    // Also fills in book.date1904, which cell_value later passes on for dates.
    book.sheet_entry = sheet_entry(book.zip, sheet, book.date1904);
    book.strings = shared_strings(book.zip);
    book.cell_formats = cell_formats(book.zip);
    QXmlStreamReader xml(entry_of(book.zip, book.sheet_entry));
    int written_rows = 0;  // rows written so far, to keep Excel's numbering with blank lines
    bool hidden = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("col") && attribute(xml, "hidden") == QLatin1String("1")) hidden = true;
        if (xml.name() != QLatin1String("row")) continue;
        if (attribute(xml, "hidden") == QLatin1String("1")) hidden = true;
        const int number = attribute(xml, "r").toInt();
        // A row Excel leaves out between rows is an empty row (a blank line
        // would be no row at all); the first row written is the header.
        if (written_rows == 0 && number > 0) written_rows = number - 1;
        // `written_rows` is the sheet's row number reached, skipped leading rows included. With
        // rows 3 and 6 present, it starts at 2, is 3 after the header, and two empty rows are
        // written for 4 and 5.
        for (; written_rows + 1 < number; ++written_rows) out.write("\"\"\n");
        QStringList cells;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == QLatin1String("row")) break;
            if (!xml.isStartElement() || xml.name() != QLatin1String("c")) continue;
            const QString ref = attribute(xml, "r");
            // A cell without a reference takes the next free column.
            const int column = ref.isEmpty() ? int(cells.size()) : column_of(ref);
            // Called even when the column is -1, since it also moves the reader past the cell.
            const QString value = cell_value(xml, book, ref);
            while (cells.size() < column) cells << QString();
            // Padding has made the sizes equal unless the column is already filled; a repeated or
            // backward reference is dropped and the first value stays.
            if (column >= 0 && cells.size() == column) cells << value;
        }
        QStringList quoted;
        for (const QString& cell : cells) quoted << csv_cell(cell);
        out.write((cells.isEmpty() ? QByteArray("\"\"") : quoted.join(QLatin1Char(',')).toUtf8()) + '\n');
        ++written_rows;
    }
    // Rows have gone to `out` by now, so a caller that gets this DataError holds partial output.
    check_xml(xml, book.sheet_entry);
    if (hidden) notes << QStringLiteral("非表示の行または列も読み込みました");
}

}  // namespace kakiro::merge
