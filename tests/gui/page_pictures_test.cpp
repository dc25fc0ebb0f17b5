// Pictures as pages in the page editor: JPEG, PNG and TIFF at their own
// resolution or fitted to A4, upright by EXIF, JPEGs kept as they are.

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "checking_tools.h"
#include "engine/pdf/document.h"
#include "page_fixtures.h"
#include "scripted_dialogs.h"
#include "test_files.h"
#include "test_registry.h"

namespace kakiro {
namespace {

// A picture file's bytes: `size` pixels of the colour, at `dpi` (0: none said).
QByteArray picture_bytes(QSize size, const char* format, int dpi, QColor colour = Qt::red) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    const int per_metre = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(per_metre);
    image.setDotsPerMeterY(per_metre);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A PNG that says nothing of its resolution (Qt always writes a pHYs
// chunk: 4 bytes of length, the name, 9 bytes of data and a CRC go).
QByteArray png_without_resolution(QSize size) {
    QByteArray bytes = picture_bytes(size, "PNG", 96);
    const qsizetype at = bytes.indexOf("pHYs");
    if (at >= 4) bytes.remove(at - 4, 4 + 4 + 9 + 4);
    return bytes;
}

// A JPEG whose EXIF says "turn a quarter clockwise to show" (orientation 6).
QByteArray turned_jpeg(QSize size) {
    const QByteArray plain = picture_bytes(size, "JPEG", 150);
    const QByteArray exif = QByteArray("\xFF\xE1\x00\x22" "Exif\x00\x00" "MM\x00\x2A\x00\x00\x00\x08"
                                       "\x00\x01" "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00" "\x00\x00\x00\x00", 36);
    return plain.left(2) + exif + plain.mid(2);
}

// A JPEG of four coloured quarters (red, green / blue, yellow) whose EXIF
// gives `orientation` (1 to 8).
QByteArray quartered_jpeg(int orientation) {
    QImage image(80, 40, QImage::Format_RGB32);
    const QColor quarters[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixelColor(x, y, quarters[(y >= 20) * 2 + (x >= 40)]);
    QByteArray plain;
    QBuffer buffer(&plain);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    QByteArray exif = QByteArray("\xFF\xE1\x00\x22" "Exif\x00\x00" "MM\x00\x2A\x00\x00\x00\x08"
                                 "\x00\x01" "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00" "\x00\x00\x00\x00", 36);
    exif[29] = char(orientation);  // the low byte of the entry's big-endian value
    return plain.left(2) + exif + plain.mid(2);
}

// The colour class of a pixel: which of the four quarters it shows.
int quarter_of(QColor c) {
    return (c.red() > 128 ? 1 : 0) | (c.green() > 128 ? 2 : 0) | (c.blue() > 128 ? 4 : 0);
}

QSizeF page_size(const QString& path, int page) {
    const pdf::Rect box = pdf::Document::open(path).page(page).rect();
    return {box.width(), box.height()};
}

bool near(QSizeF a, QSizeF b) {
    return std::abs(a.width() - b.width()) < 0.5 && std::abs(a.height() - b.height()) < 0.5;
}

}  // namespace

class PagePicturesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TempHome> home_;

    QString file(const QString& name, const QByteArray& bytes) {
        testing::write_bytes(home_->file(name), bytes);
        return home_->file(name);
    }

    QString saved(PageEditTab& tab, testing::ScopedDialogs& fake) {
        const QString out = home_->file("out.pdf");
        fake->answer(out);
        tab.btn_save_all->click();
        return out;
    }

private slots:
    void init() { home_ = std::make_unique<testing::TempHome>(); }
    void cleanup() { home_.reset(); }

    void pictures_become_pages_at_their_resolution() {
        testing::ScopedDialogs fake;
        const QByteArray jpeg = picture_bytes({600, 300}, "JPEG", 300);
        const QString scan = file("scan.jpg", jpeg);
        const QString mark = file("mark.png", picture_bytes({40, 20}, "PNG", 144, QColor(0, 0, 255, 128)));
        const QString turned = file("turned.jpg", turned_jpeg({200, 100}));
        const auto tab = page_fixtures::tab_with({scan, mark, turned});
        QCOMPARE(tab->pages().size(), size_t(3));
        const QString out = saved(*tab, fake);
        QVERIFY(near(page_size(out, 0), QSizeF(144, 72)));  // 600 x 300 pixels at 300 dpi
        QVERIFY(near(page_size(out, 1), QSizeF(20, 10)));   // at 144 dpi, transparency kept
        QVERIFY(near(page_size(out, 2), QSizeF(48, 96)));   // 200 x 100 at 150 dpi, turned upright
        QVERIFY(testing::read_bytes(out).contains(jpeg));    // the JPEG as it was: no re-encoding
        const QImage drawn = testing::render_page(testing::Renderer::MuPdf, out, 0);
        QVERIFY(!drawn.isNull());
        QVERIFY(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2).red() > 200);
    }

    // Every EXIF orientation shows the picture as Qt's reader (and a phone's
    // gallery) shows it: each marked quarter in its corner.
    void every_exif_orientation_shows_the_picture_upright() {
        for (int orientation = 1; orientation <= 8; ++orientation) {
            const QString path = file(QStringLiteral("o%1.jpg").arg(orientation), quartered_jpeg(orientation));
            QImageReader reader(path);
            reader.setAutoTransform(true);
            const QImage expected = reader.read();
            const QString out = home_->file(QStringLiteral("o%1.pdf").arg(orientation));
            pdf::Document::picture(path, false).save(out);
            const QImage drawn = testing::render_page(testing::Renderer::MuPdf, out, 0);
            QCOMPARE(drawn.width() > drawn.height(), expected.width() > expected.height());
            for (const QPointF at : {QPointF(0.25, 0.25), QPointF(0.75, 0.25), QPointF(0.25, 0.75), QPointF(0.75, 0.75)}) {
                const QColor want = expected.pixelColor(int(at.x() * expected.width()), int(at.y() * expected.height()));
                const QColor got = drawn.pixelColor(int(at.x() * drawn.width()), int(at.y() * drawn.height()));
                QVERIFY2(quarter_of(got) == quarter_of(want),
                         qPrintable(QStringLiteral("orientation %1 at %2,%3").arg(orientation).arg(at.x()).arg(at.y())));
            }
        }
    }

    void a_picture_without_resolution_is_72_dpi_and_a4_fits_by_shape() {
        testing::ScopedDialogs fake;
        const QString bare = file("bare.png", png_without_resolution({100, 50}));
        const auto tab = page_fixtures::tab_with({bare});
        QVERIFY(near(page_size(saved(*tab, fake), 0), QSizeF(100, 50)));
        QVERIFY2(tab->status_text().contains(QStringLiteral("72 dpi")) && tab->status_text().contains("bare.png"),
                 qPrintable(tab->status_text()));
        fake->answer(QStringList{bare, file("tall.png", picture_bytes({50, 100}, "PNG", 96))});
        tab->command("add_pictures_a4")->trigger();
        QCOMPARE(tab->pages().size(), size_t(3));
        const QString out = home_->file("a4.pdf");
        fake->answer(out);
        tab->btn_save_all->click();
        QVERIFY(near(page_size(out, 1), QSizeF(841.89, 595.28)));  // wide: A4 landscape
        QVERIFY(near(page_size(out, 2), QSizeF(595.28, 841.89)));  // tall: A4 portrait
    }

    void a_broken_picture_is_refused_by_name_and_nothing_changes() {
        testing::ScopedDialogs fake;
        const auto tab = page_fixtures::tab_with({file("good.png", picture_bytes({10, 10}, "PNG", 72))});
        const std::vector<PageEntry> before = tab->pages();
        tab->handle_drop({file("broken.jpg", "\xFF\xD8 not a picture")});
        QVERIFY(tab->pages() == before);
        QCOMPARE(fake->calls().last().kind, QStringLiteral("warning"));
        QVERIFY2(fake->calls().last().text.contains("broken.jpg"), qPrintable(fake->calls().last().text));
    }
};

KAKIRO_GUI_TEST(PagePicturesTest);

}  // namespace kakiro

#include "page_pictures_test.moc"
