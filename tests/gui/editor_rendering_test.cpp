#include <QElapsedTimer>
#include <QGraphicsPixmapItem>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <functional>

#include "editor/editor_tab.h"
#include "editor/editor_toolbar.h"
#include "editor_fixtures.h"
#include "pdf_fixture.h"
#include "temp_home.h"
#include "home_test_case.h"
#include "test_registry.h"

namespace kakiro {
namespace {

// Thousands of small coloured squares: a page that takes MuPDF a while, so
// that requests overtake renders in progress.
QByteArray busy_content() {
    QByteArray ops;
    for (int i = 0; i < 12000; ++i) {
        ops += QByteArray::number(i % 7 / 7.0) + " 0.3 0.6 rg " + QByteArray::number(20 + i * 37 % 540) + ' ' +
               QByteArray::number(20 + i * 53 % 780) + " 6 6 re f\n";
    }
    return ops;
}

void click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// The whole page's picture matches the view: its page (told by its shape)
// and its scale, the bound applied.
void expect_whole_picture_of_the_view(const EditorTab& tab) {
    const QGraphicsPixmapItem* whole = tab.display().whole();
    QVERIFY(whole);
    const QSizeF shown = *tab.view().shown_size();
    const double scale =
        std::min(tab.zoom(), std::sqrt(0.99 * PageDisplay::WHOLE_PAGE_PIXELS / (shown.width() * shown.height())));
    QVERIFY2(std::abs(whole->pixmap().width() - shown.width() * scale) <= 1.5,
             qPrintable(QString::number(whole->pixmap().width())));
    QVERIFY(std::abs(whole->pixmap().height() - shown.height() * scale) <= 1.5);
    QVERIFY(std::abs(whole->sceneBoundingRect().width() - tab.display().page_rect().width()) <= tab.zoom() / scale * 1.5);
}

}  // namespace

// The editor's page is rendered off the GUI thread: what is shown at once,
// what replaces it, and that a replaced request never has the last word.
class EditorRenderingTest : public testing::HomeTestCase {
    Q_OBJECT

    // Page 1 portrait, page 2 landscape, both busy.
    QString busy_sample() {
        testing::FixturePage portrait;
        portrait.prefix = busy_content();
        testing::FixturePage landscape = portrait;
        landscape.media_box = {0, 0, 842, 595};
        const QString path = home_->file("busy.pdf");
        testing::write_pdf(path, {portrait, landscape});
        return path;
    }

private slots:

    void a_replaced_request_never_shows_its_picture_last_data() {
        QTest::addColumn<QString>("steps");  // + zoom in, - zoom out, f fit, n next page, p previous page
        QTest::newRow("zoom in and back") << "+-";
        QTest::newRow("zoom in thrice") << "+++";
        QTest::newRow("past the bound and back") << "+++++++f";
        QTest::newRow("page there and back") << "np";
        QTest::newRow("zoom, then another page") << "++n";
        QTest::newRow("another page, zoomed out") << "n-";
    }
    void a_replaced_request_never_shows_its_picture_last() {
        QFETCH(QString, steps);
        const auto tab = testing::shown_editor(900, 700);
        tab->handle_drop({busy_sample()});
        QTRY_VERIFY(tab->display().settled());
        const std::map<QChar, std::function<void()>> actions = {
            {'+', [&] { click(tab->toolbar->btn_zoom_in); }},  {'-', [&] { click(tab->toolbar->btn_zoom_out); }},
            {'f', [&] { click(tab->toolbar->btn_fit); }},      {'n', [&] { click(tab->toolbar->btn_next); }},
            {'p', [&] { click(tab->toolbar->btn_prev); }},
        };
        for (const QChar step : steps) {
            actions.at(step)();
            QTest::qWait(15);  // the request goes out and its render starts
        }
        QTRY_VERIFY_WITH_TIMEOUT(tab->display().settled(), 10000);
        expect_whole_picture_of_the_view(*tab);
        // Nothing asked earlier comes in afterwards to take its place.
        const qint64 shown = tab->display().whole()->pixmap().cacheKey();
        QTest::qWait(300);
        QCOMPARE(tab->display().whole()->pixmap().cacheKey(), shown);
        QVERIFY(tab->display().settled());
    }

    // The zoom and the page size change at once; the old picture is drawn
    // at the new zoom until the sharp one comes.
    void a_zoom_shows_the_current_picture_scaled_at_once() {
        const auto tab = testing::shown_editor(900, 700);
        tab->handle_drop({busy_sample()});
        QTRY_VERIFY(tab->display().settled());
        const QGraphicsPixmapItem* before = tab->display().whole();
        const QSize pixels = before->pixmap().size();
        click(tab->toolbar->btn_zoom_in);
        QCOMPARE(tab->display().whole(), before);
        QCOMPARE(before->pixmap().size(), pixels);
        QVERIFY(std::abs(before->sceneBoundingRect().width() - tab->display().page_rect().width()) < 2);
        QVERIFY(!tab->display().settled());
        QTRY_VERIFY(tab->display().settled());
        QVERIFY(tab->display().whole()->pixmap().width() > pixels.width());
        expect_whole_picture_of_the_view(*tab);
    }

    // Five notches in quick succession make one render, of the last zoom;
    // past the bound, the scrolls that keep the pointer's spot do not
    // make one each either.
    void a_wheel_burst_makes_one_render_data() {
        QTest::addColumn<int>("clicks");  // "＋" before the burst
        QTest::addColumn<int>("apart");   // ms between notches
        QTest::addColumn<QString>("zoom");
        QTest::addColumn<bool>("detail");
        QTest::newRow("20 ms apart") << 0 << 20 << "161%" << false;
        QTest::newRow("40 ms apart") << 0 << 40 << "161%" << false;
        QTest::newRow("past the bound") << 4 << 40 << "393%" << true;
    }
    void a_wheel_burst_makes_one_render() {
        QFETCH(int, clicks);
        QFETCH(int, apart);
        QFETCH(QString, zoom);
        QFETCH(bool, detail);
        const auto tab = testing::shown_editor(900, 700);
        tab->handle_drop({busy_sample()});
        for (int i = 0; i < clicks; ++i) click(tab->toolbar->btn_zoom_in);
        QTRY_VERIFY(tab->display().settled());
        QCOMPARE(tab->display().detail() != nullptr, detail);
        const int asked = tab->display().asked();
        // A busy machine may hold a wait past the settle time: each such
        // gap may end the burst there and make one render more.
        int late = 0;
        QElapsedTimer gap;
        for (int i = 0; i < 5; ++i) {
            if (i > 0 && gap.elapsed() >= WHEEL_SETTLE_MS) ++late;
            testing::wheel(tab->canvas->viewport(), 120, Qt::ControlModifier, QPointF(200, 200));
            gap.start();
            QTest::qWait(apart);
        }
        QCOMPARE(tab->toolbar->zoom_lbl->text(), zoom);
        QTRY_VERIFY(tab->display().settled());
        QVERIFY2(tab->display().asked() >= asked + 1 && tab->display().asked() <= asked + 1 + late,
                 qPrintable(QStringLiteral("%1 renders, %2 late notches").arg(tab->display().asked() - asked).arg(late)));
        expect_whole_picture_of_the_view(*tab);
    }
};

KAKIRO_GUI_TEST(EditorRenderingTest);

}  // namespace kakiro

#include "editor_rendering_test.moc"
