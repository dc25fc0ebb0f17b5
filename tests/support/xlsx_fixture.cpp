/*
 * Assembles a spreadsheet file from XML fragments and packs the parts with MuPDF's zip writer. The
 * fragments go in unchanged, so callers supply well-formed XML. Sheets are tied together by
 * position: the workbook part, the relationships part and the file names all count from 1 and must
 * keep the same order. MuPDF reports errors through its own try and catch macros; write_xlsx turns
 * them into one C++ exception at the end.
 */
#include "xlsx_fixture.h"

#include <QFile>

#include <mupdf/fitz.h>

#include <stdexcept>

namespace kakiro::testing {
namespace {

const QByteArray MAIN_NS = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
const QByteArray REL_NS = R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";

QByteArray workbook(const WorkbookParts& parts) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<workbook " + MAIN_NS + " " + REL_NS + ">";
    xml += parts.date1904 ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>";
    xml += "<sheets>";
    // The sheet at index 0 gets sheetId 1 and rId1, which relationships() maps to
    // worksheets/sheet1.xml. Names are not escaped, so an ampersand or a quote must arrive as an
    // entity.
    for (size_t i = 0; i < parts.sheets.size(); ++i)
        xml += "<sheet name=\"" + parts.sheets[i].name.toUtf8() + "\" sheetId=\"" + QByteArray::number(i + 1) + "\" r:id=\"rId" +
               QByteArray::number(i + 1) + "\"/>";
    return xml + "</sheets></workbook>";
}

QByteArray relationships(const WorkbookParts& parts) {
    QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    for (size_t i = 0; i < parts.sheets.size(); ++i)
        xml += "<Relationship Id=\"rId" + QByteArray::number(i + 1) +
               R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet)" +
               QByteArray::number(i + 1) + ".xml\"/>";
    return xml + "</Relationships>";
}

void add(fz_context* ctx, fz_zip_writer* zip, const char* name, const QByteArray& bytes) {
    fz_buffer* buffer = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
    // The last argument asks for the entry to be compressed. The buffer is a copy, and this
    // function drops its own reference afterwards.
    fz_write_zip_entry(ctx, zip, name, buffer, 1);
    fz_drop_buffer(ctx, buffer);
}

}  // namespace

void write_xlsx(const QString& path, const WorkbookParts& parts) {
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_zip_writer* zip = nullptr;
    bool failed = false;
    // Do not return or break out of this block: MuPDF keeps a stack of open try blocks that has to
    // be unwound.
    fz_try(ctx) {
        zip = fz_new_zip_writer(ctx, QFile::encodeName(path).constData());
        add(ctx, zip, "[Content_Types].xml", R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)");
        add(ctx, zip, "xl/workbook.xml", workbook(parts));
        add(ctx, zip, "xl/_rels/workbook.xml.rels", relationships(parts));
        if (!parts.shared_strings.isEmpty())
            add(ctx, zip, "xl/sharedStrings.xml", "<sst " + MAIN_NS + ">" + parts.shared_strings + "</sst>");
        // A plain format always takes index 0, so the caller's first <xf> is index 1, and a cell
        // with s="1" uses it.
        add(ctx, zip, "xl/styles.xml",
            "<styleSheet " + MAIN_NS + "><numFmts>" + parts.number_formats + "</numFmts><cellXfs><xf numFmtId=\"0\"/>" +
                parts.cell_formats + "</cellXfs></styleSheet>");
        for (size_t i = 0; i < parts.sheets.size(); ++i) {
            const SheetPart& sheet = parts.sheets[i];
            const QByteArray name = "xl/worksheets/sheet" + QByteArray::number(i + 1) + ".xml";
            add(ctx, zip, name.constData(),
                "<worksheet " + MAIN_NS + " " + REL_NS + ">" + sheet.before + "<sheetData>" + sheet.rows + "</sheetData>" + sheet.after +
                    "</worksheet>");
        }
        // Closing writes the zip's central directory, without which the file cannot be read as an
        // archive. Dropping the writer does not replace it.
        fz_close_zip_writer(ctx, zip);
    }
    // Runs on success and on failure. If opening the file failed, zip is still null, which the
    // drop function accepts.
    fz_always(ctx) { fz_drop_zip_writer(ctx, zip); }
    fz_catch(ctx) { failed = true; }
    fz_drop_context(ctx);
    // Thrown only here, outside MuPDF's macros and after the context is dropped, so an error does
    // not leak the context.
    if (failed) throw std::runtime_error("cannot write the test workbook");
}

}  // namespace kakiro::testing
