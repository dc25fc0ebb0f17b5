#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "pdf_fixture.h"
#include "pdf_pages/page_edit_tab.h"
#include "pdf_pages/page_grid.h"
#include "pdf_pages/page_preview.h"
#include "scripted_dialogs.h"
#include "temp_home.h"
#include "home_test_case.h"
#include "test_registry.h"

namespace kakiro {

class PagePreviewTest : public testing::HomeTestCase {
    Q_OBJECT

    std::unique_ptr<PageEditTab> tab_with_pages(int count) {
        QList<testing::FixturePage> pages(count);
        const QString path = home_->file("ten.pdf");
        testing::write_pdf(path, pages);
        auto tab = std::make_unique<PageEditTab>(nullptr);
        tab->resize(700, 900);
        tab->show();
        tab->handle_drop({path});
        return tab;
    }

    static QLabel* image_label(PagePreview* preview) {
        for (QLabel* label : preview->findChildren<QLabel*>()) {
            if (!label->pixmap().isNull()) return label;
        }
        return nullptr;
    }

    static QPushButton* button(PagePreview* preview, const QString& text) {
        for (QPushButton* b : preview->findChildren<QPushButton*>()) {
            if (b->text() == text) return b;
        }
        return nullptr;
    }


private slots:

    void label_title_and_image_box() {
        const auto tab = tab_with_pages(10);
        tab->rotate_entry(2, 90);
        PagePreview* preview = PagePreview::open(tab.get(), 2);
        QCOMPARE(preview->label_text(), QStringLiteral("ページ 3 / 10\u3000回転 90°"));
        QCOMPARE(preview->windowTitle(), QStringLiteral("プレビュー \u2014 ページ 3"));
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        const QSize image = image_label(preview)->pixmap().size();
        QVERIFY(image.width() <= int(screen.width() * 0.8) && image.height() <= int(screen.height() * 0.8));
        QVERIFY(image.width() == int(screen.width() * 0.8) || image.height() == int(screen.height() * 0.8));
        QVERIFY(image.width() > image.height());  // a portrait page turned by 90
        preview->close();
    }

    void stepping_clamps_and_clicks_step() {
        const auto tab = tab_with_pages(3);
        PagePreview* preview = PagePreview::open(tab.get(), 0);
        QTest::mouseClick(button(preview, QStringLiteral("◀ 前")), Qt::LeftButton);
        QCOMPARE(preview->index(), 0);
        QCOMPARE(preview->label_text(), QStringLiteral("ページ 1 / 3"));
        QTest::mouseClick(image_label(preview), Qt::LeftButton);
        QCOMPARE(preview->index(), 1);
        QTest::keyClick(preview, Qt::Key_Right);
        QTest::keyClick(preview, Qt::Key_Right);
        QCOMPARE(preview->index(), 2);
        QTest::keyClick(preview, Qt::Key_Left);
        QCOMPARE(preview->index(), 1);
        QPointer<PagePreview> watch(preview);
        QTest::keyClick(preview, Qt::Key_Escape);
        QTRY_VERIFY(watch.isNull());
    }

    void rotating_in_the_preview_updates_the_grid() {
        const auto tab = tab_with_pages(3);
        QTest::mouseClick(tab->btn_select_all, Qt::LeftButton);
        QTRY_VERIFY(tab->thumbnail(1));
        QVERIFY(tab->thumbnail(1)->width() < tab->thumbnail(1)->height());
        PagePreview* preview = PagePreview::open(tab.get(), 1);
        QTest::mouseClick(button(preview, QStringLiteral("右90°回転")), Qt::LeftButton);
        QCOMPARE(tab->pages()[1].rot, 90);
        QTRY_VERIFY(tab->thumbnail(1));  // made anew, turned
        QVERIFY(tab->thumbnail(1)->width() > tab->thumbnail(1)->height());
        QCOMPARE(tab->selected(), (std::set<int>{0, 1, 2}));
        QCOMPARE(preview->label_text(), QStringLiteral("ページ 2 / 3\u3000回転 90°"));
        preview->close();
    }

    void closes_at_next_show_when_the_sequence_is_empty() {
        testing::ScopedDialogs fake;
        const auto tab = tab_with_pages(2);
        QPointer<PagePreview> preview = PagePreview::open(tab.get(), 1);
        fake->answer(true);
        QTest::mouseClick(tab->btn_clear, Qt::LeftButton);
        QVERIFY(!preview.isNull());  // keeps its last page until its next show
        preview->rotate(90);         // past the end: addresses no entry
        QTRY_VERIFY(preview.isNull());
    }

    void double_click_opens_a_preview_per_click() {
        const auto tab = tab_with_pages(2);
        const QPoint at(CELL_W + 75, 100);
        for (int n = 1; n <= 2; ++n) {
            QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), tab->canvas->viewport()->mapToGlobal(QPointF(at)),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(tab->canvas->viewport(), &dbl);
            const QList<PagePreview*> previews = tab->findChildren<PagePreview*>();
            QCOMPARE(previews.size(), n);
            QCOMPARE(previews.last()->index(), 1);
        }
    }
};

KAKIRO_GUI_TEST(PagePreviewTest);

}  // namespace kakiro

#include "page_preview_test.moc"
