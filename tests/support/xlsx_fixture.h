#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace kakiro::testing {

// A workbook written by hand as Excel writes one (a zip of XML parts), so
// the reader is tested on what Excel saves, not on what our code makes.
struct SheetPart {
    QString name;
    QByteArray rows;  // the <sheetData> children: <row> elements
    QByteArray after;  // what follows <sheetData> (<mergeCells>...)
    QByteArray before;  // what precedes it (<cols>...)
};
struct WorkbookParts {
    std::vector<SheetPart> sheets;
    QByteArray shared_strings;  // the <si> elements; none: no sharedStrings.xml
    QByteArray number_formats;  // the <numFmt> elements
    QByteArray cell_formats;    // the <xf> elements of <cellXfs>
    bool date1904 = false;
};
void write_xlsx(const QString& path, const WorkbookParts& parts);

}  // namespace kakiro::testing
