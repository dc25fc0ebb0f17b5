/*
 * Builds an image-only PDF in memory and writes it out, with one noise JPEG per page. Object
 * bodies are collected in a list whose order fixes their numbers, so the references between page,
 * content and image are worked out from the page index alone. Seeds come from that index too, so
 * pages differ from one another. A failure to encode or write throws std::runtime_error.
 */
#include "scanned_file.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>

#include <stdexcept>

#include "pdf_fixture.h"

namespace kakiro::bench {
namespace {

constexpr int IMAGE_W = 620;
constexpr int IMAGE_H = 877;  // A4's proportions

QByteArray noise_jpeg(quint32 seed) {
    QImage image(IMAGE_W, IMAGE_H, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < IMAGE_H; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        // Format_RGB32 wants 0xff in the top byte, so the noise reaches only red, green and blue.
        for (int x = 0; x < IMAGE_W; ++x) row[x] = random.generate() | 0xff000000u;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", 90)) throw std::runtime_error("no JPEG writer");
    return bytes;
}

}  // namespace

void write_scanned_file(const QString& path, int pages) {
    // Objects: 1 catalog, 2 page tree, then a page, its content and its image per page.
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", {}};
    QByteArray kids;
    for (int i = 0; i < pages; ++i) {
        // Page i takes the numbers 3 + 3i to 5 + 3i: for i = 1 the page is object 6, its content 7
        // and its image 8. The three appends below must keep that order.
        const QByteArray page = QByteArray::number(3 + 3 * i);
        const QByteArray image = QByteArray::number(5 + 3 * i);
        kids += page + " 0 R ";
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /XObject << /Im " + image +
                       " 0 R >> >> /Contents " + QByteArray::number(4 + 3 * i) + " 0 R >>";
        objects << testing::stream_object("q 595 0 0 842 0 0 cm /Im Do Q");
        const QByteArray jpeg = noise_jpeg(static_cast<quint32>(i + 1));
        objects << "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(IMAGE_W) + " /Height " +
                       QByteArray::number(IMAGE_H) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode"
                       " /Length " + QByteArray::number(jpeg.size()) + " >>\nstream\n" + jpeg + "\nendstream";
    }
    // Index 1 is object 2, left empty until the loop has gathered the page references.
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(testing::pdf_from_objects(objects)) < 0)
        throw std::runtime_error("cannot write " + path.toStdString());
}

}  // namespace kakiro::bench
