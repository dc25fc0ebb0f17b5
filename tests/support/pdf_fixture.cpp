/*
 * Builds PDF files as plain bytes. Each builder fills a list of object bodies in which the index
 * plus one is the object number, and writes its "N 0 R" references from numbers worked out ahead,
 * so the order of the appends must match those numbers. The list then goes to pdf_from_objects,
 * which adds the header, the cross-reference table and the trailer. The trailer names object 1 as
 * the root, so the catalog has to come first.
 */
#include "pdf_fixture.h"

#include <QFile>

#include <stdexcept>

namespace kakiro::testing {
namespace {

// Ten significant digits give 595 as "595" and 0.5 as "0.5". Keep values below 1e10 and, unless
// zero, no smaller than 0.0001: beyond that 'g' switches to exponents, which PDF numbers do not
// have.
QByteArray number(double value) {
    return QByteArray::number(value, 'g', 10);
}

QByteArray box(const std::array<double, 4>& b) {
    return "[" + number(b[0]) + " " + number(b[1]) + " " + number(b[2]) + " " + number(b[3]) + "]";
}

// The prefix comes first, so a matrix it sets applies to all the texts. Each text has its own BT,
// which resets the text position, so Td counts from the origin and not from the text before. The
// text goes in as it is: parentheses and backslashes must already be escaped.
QByteArray content_of(const FixturePage& page) {
    QByteArray content = page.prefix.isEmpty() ? QByteArray() : page.prefix + "\n";
    for (const FixtureText& t : page.texts) {
        content += "BT /F1 " + number(t.size) + " Tf " + number(t.x) + " " + number(t.y) + " Td (" + t.text +
                   ") Tj ET\n";
    }
    return content;
}

// Helvetica's standard widths for WinAnsi codes 32 to 126, as PDF producers
// write them.
QByteArray helvetica_widths() {
    // One width per code, 95 in all, to match /FirstChar 32 and /LastChar 126: "A" is code 65, so
    // it reads index 33, which is 667.
    static const int widths[] = {
        278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556, 556,
        556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667, 611, 778,
        722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278,
        278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
        556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};
    QByteArray list;
    for (const int w : widths) list += QByteArray::number(w) + ' ';
    return "[" + list.trimmed() + "]";
}

}  // namespace

QByteArray make_pdf(const QList<FixturePage>& pages) {
    // Objects: 1 catalog, 2 page tree, 3 font, then a page and its content per page.
    QList<QByteArray> objects;
    QByteArray kids;
    // Page i is object 4 + 2i and its content 5 + 2i: objects 4 and 5 for the first page, 6 and 7
    // for the second. The loop below must append exactly these two, in this order.
    for (qsizetype i = 0; i < pages.size(); ++i) kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    objects << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>";
    objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding /FirstChar 32 "
               "/LastChar 126 /Widths " + helvetica_widths() + " >>";
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const FixturePage& page = pages[i];
        QByteArray dict = "<< /Type /Page /Parent 2 0 R /MediaBox " + box(page.media_box);
        if (page.crop_box) dict += " /CropBox " + box(*page.crop_box);
        if (page.rotate != 0) dict += " /Rotate " + QByteArray::number(page.rotate);
        dict += " /Resources << /Font << /F1 3 0 R >> >> /Contents " + QByteArray::number(5 + 2 * i) + " 0 R >>";
        objects << dict;
        objects << stream_object(content_of(page));
    }
    return pdf_from_objects(objects);
}

QByteArray stream_object(const QByteArray& content) {
    // /Length counts the content alone, not the newline before endstream.
    return "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream";
}

QByteArray pdf_from_objects(const QList<QByteArray>& objects) {
    // The four bytes above 127 in the second line mark the file as binary for tools that would
    // otherwise treat it as text.
    QByteArray out = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it points at the object's number. The header is
        // 15 bytes long, so object 1 starts at offset 15.
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    // Entry 0 is the head of the free list, which is why the table and /Size count one more than
    // the objects.
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // A table entry must be exactly 20 bytes, as readers find entry n by multiplication: ten
    // digits, five digits, the letter, the spaces and the newline, e.g. "0000000015 00000 n ".
    for (qsizetype offset : offsets) out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

QByteArray many_objects_pdf(int count) {
    constexpr int FIRST = 5;  // after the catalog, the page tree, the page and its content
    QByteArray properties;
    // The page refers to every item, so a step that drops unreachable objects still keeps them.
    // With count 3 the items are objects 5, 6 and 7.
    for (int i = 0; i < count; ++i) properties += " /P" + QByteArray::number(i) + " " + QByteArray::number(FIRST + i) + " 0 R";
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Properties <<" +
            properties + " >> >> >>",
        stream_object("0 0 1 rg 10 10 50 50 re f"),
    };
    for (int i = 0; i < count; ++i) objects << "<< /Kind /Item /N " + QByteArray::number(i) + " >>";
    return pdf_from_objects(objects);
}

QByteArray widget_form_pdf(int pages, int per_page) {
    // Objects: 1 catalog, 2 page tree, 3 Helvetica; then per page its
    // content, the page and its widgets.
    QList<QByteArray> objects{QByteArray(), QByteArray(), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    QByteArray kids;
    QByteArray fields;
    for (int p = 0; p < pages; ++p) {
        objects << stream_object("BT /F1 14 Tf 72 800 Td (Form page " + QByteArray::number(p + 1) +
                                 ") Tj ET 0.5 w 50 50 495 742 re S");
        // Right after an append, size() is the number of the object just added, and size() + 1
        // that of the next. With two widgets per page, the first page uses content 4, page 5,
        // widgets 6 and 7; the second starts at 8.
        const QByteArray content = QByteArray::number(objects.size()) + " 0 R";
        const QByteArray page = QByteArray::number(objects.size() + 1) + " 0 R";
        // Page and widgets refer to each other, so the page's slot is reserved here and filled
        // once its widgets are numbered.
        objects << QByteArray();
        const qsizetype page_at = objects.size() - 1;
        QByteArray annots;
        for (int w = 0; w < per_page; ++w) {
            // Boxes are 20 points high and step down by 70 from y = 700. The eleventh sits at y =
            // 0; further ones would fall below the page.
            const QByteArray y = QByteArray::number(700 - w * 70);
            const QByteArray top = QByteArray::number(720 - w * 70);
            const QByteArray name = "p" + QByteArray::number(p) + "f" + QByteArray::number(w);
            QByteArray widget = "<< /Type /Annot /Subtype /Widget /FT /Tx /T (" + name + ") /Rect [100 " + y + " 300 " +
                                top + "] /P " + page + " /DA (/Helv 10 Tf 0 g) /V (" + name + ") /F 4";
            // 16777216 is 1 << 24, the comb flag, which takes effect only together with /MaxLen.
            if (w % 2 == 0) widget += " /Ff 16777216 /MaxLen 8";
            objects << widget + " /MK << /BC [0 0 0] >> >>";
            const QByteArray ref = QByteArray::number(objects.size()) + " 0 R ";
            annots += ref;
            // Each widget is listed twice: in its page's /Annots and in the form's /Fields, which
            // runs over all pages.
            fields += ref;
        }
        objects[page_at] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents " + content +
                           " /Resources << /Font << /F1 3 0 R >> >> /Annots [" + annots + "] >>";
        kids += page + ' ';
    }
    objects[0] = "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [" + fields +
                 "] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 3 0 R >> >> >> >>";
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>";
    return pdf_from_objects(objects);
}

void write_pdf(const QString& path, const QList<FixturePage>& pages) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(make_pdf(pages)) < 0)
        throw std::runtime_error("cannot write fixture " + path.toStdString());
}

}  // namespace kakiro::testing
