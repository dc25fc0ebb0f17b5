/*
 * Builds small PDF forms in memory from lists of field entries. fillable_pdf() collects the body
 * of each object in a Builder and passes the list to pdf_from_objects(). Objects refer to each
 * other by number, so a slot is often added empty to fix its number and filled in once the objects
 * it names exist. That is why the catalog, the page tree and the pages are written last.
 */
#include "form_fixture.h"

#include <QRegularExpression>

#include "pdf_fixture.h"

namespace kakiro::testing {
namespace {

// An object's number is its index plus 1. Slots 0 and 1 are held for the catalog and the page
// tree, and the font has to stay third because the text names it as "3 0 R".
struct Builder {
    QList<QByteArray> objects{QByteArray(), QByteArray(), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    QList<QByteArray> annots;  // per page

    QByteArray ref(qsizetype index) const { return QByteArray::number(index + 1) + " 0 R"; }

    // "@AP(content)" becomes an appearance stream the size of /Rect.
    QByteArray with_appearances(QByteArray entries) {
        static const QRegularExpression rect(QStringLiteral("/Rect \\[([-0-9. ]+)\\]"));
        const QStringList box = rect.match(QString::fromLatin1(entries)).captured(1).split(' ', Qt::SkipEmptyParts);
        // /Rect [72 700 272 720] gives "200 20". Without a /Rect of four numbers the size is 10 by
        // 10.
        const QByteArray size = box.size() == 4 ? QByteArray::number(box[2].toDouble() - box[0].toDouble()) + ' ' +
                                                      QByteArray::number(box[3].toDouble() - box[1].toDouble())
                                                : QByteArray("10 10");
        for (qsizetype at = entries.indexOf("@AP("); at >= 0; at = entries.indexOf("@AP(")) {
            // A marker runs up to the first ")@", so the content can hold parentheses of its own,
            // as in "(Yes) Tj", but not that pair.
            const qsizetype end = entries.indexOf(")@", at);
            const QByteArray content = entries.mid(at + 4, end - at - 4);
            // mid(2) drops the opening << of the stream object, so that its entries continue the
            // dictionary begun here.
            objects << "<< /Type /XObject /Subtype /Form /BBox [0 0 " + size + "] /Resources << /Font << /Helv 3 0 R >> >>" +
                           stream_object(content).mid(2);
            entries.replace(at, end + 2 - at, ref(objects.size() - 1));
        }
        return entries;
    }

    // Adds one widget, lists it in its page's annotations and returns its reference. `page` must
    // be below the number of pages given to fillable_pdf().
    QByteArray widget(int page, const QByteArray& entries, const QByteArray& parent = {}) {
        objects << QByteArray();
        const qsizetype at = objects.size() - 1;
        // The slot was taken first because with_appearances() may append objects of its own. The
        // right side is evaluated before objects[at], so the list can grow without leaving a stale
        // reference.
        objects[at] = "<< /Type /Annot /Subtype /Widget /F 4 /P " + ref(3 + 2 * page) + ' ' + with_appearances(entries) +
                      (parent.isEmpty() ? QByteArray() : " /Parent " + parent) + " >>";
        annots[page] += ref(at) + ' ';
        return ref(at);
    }
};

}  // namespace

QByteArray fillable_pdf(const QList<FixtureField>& fields, int pages, const QByteArray& acroform) {
    Builder b;
    // Objects 4, 5: page 1 and its content; 6, 7 page 2...
    QByteArray kids;
    // Each page takes two slots, the page at index 3 + 2p and its content at 4 + 2p. Page 0 is
    // therefore object 4 and page 1 is object 6.
    for (int p = 0; p < pages; ++p) {
        b.objects << QByteArray()
                  << stream_object("BT /F1 14 Tf 72 800 Td (Fillable page " + QByteArray::number(p + 1) +
                                   ") Tj ET 0.8 g 40 40 515 100 re f");
        kids += b.ref(3 + 2 * p) + ' ';
        b.annots << QByteArray();
    }
    QByteArray listed;
    for (const FixtureField& field : fields) {
        if (field.kids.isEmpty()) {
            listed += b.widget(field.page, field.entries) + ' ';
            continue;
        }
        // The parent needs its number before the kids are built, since each kid names it as
        // /Parent, and its own /Kids list is known only afterwards. The field's own `page` is not
        // used in this case.
        b.objects << QByteArray();
        const qsizetype parent = b.objects.size() - 1;
        QByteArray kid_refs;
        for (const FixtureField::Kid& kid : field.kids) kid_refs += b.widget(kid.page, kid.entries, b.ref(parent)) + ' ';
        b.objects[parent] = "<< " + field.entries + " /Kids [" + kid_refs + "] >>";
        listed += b.ref(parent) + ' ';
    }
    for (int p = 0; p < pages; ++p) {
        // Written after the fields, when each page's list of annotations is complete.
        b.objects[3 + 2 * p] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents " + b.ref(4 + 2 * p) +
                               " /Resources << /Font << /F1 3 0 R >> >> /Annots [" + b.annots[p] + "] >>";
    }
    b.objects[0] = "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [" + listed +
                   "] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 3 0 R >> >> " + acroform + " >> >>";
    b.objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>";
    return pdf_from_objects(b.objects);
}

QString real_form(const QString& name) {
    // KAKIRO_REAL_FORMS must be a string literal, because the compiler joins it to the "/" beside
    // it.
    return QStringLiteral(KAKIRO_REAL_FORMS "/") + name;
}

}  // namespace kakiro::testing
