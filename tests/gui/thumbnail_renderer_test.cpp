// The thumbnail workers: a job asked for again while it renders, or while
// its picture is on its way to the window, is not rendered twice; page
// sizes are read once per source; a page scrolled back into view is not
// rendered again.

#include <QTest>

#include <QScrollBar>

#include <algorithm>
#include <map>

#include "engine/pinned_file.h"
#include "home_test_case.h"
#include "page_fixtures.h"
#include "pdf_pages/page_canvas.h"
#include "pdf_pages/thumbnail_renderer.h"
#include "pdf_pages/thumbnail_schedule.h"
#include "test_registry.h"

namespace kakiro {

class ThumbnailRendererTest : public testing::HomeTestCase {
    Q_OBJECT

private slots:
    // As the page editor asks: again and again while scrolling, for the
    // thumbnails it has not received yet.
    void a_job_asked_again_is_rendered_once() {
        const QString path = page_fixtures::labelled_pdf(*home_, "a.pdf", 8);
        const SourceFile file{std::make_shared<PinnedFile>(path), {}};
        std::map<ThumbnailKey, int> renders;
        ThumbnailRenderer renderer(
            2, [&](const ThumbnailResult& result) { ++renders[result.job.entry]; },
            [](quint64, int, const std::vector<QSizeF>&) {}, nullptr);
        const auto still_wanted = [&] {
            std::vector<ThumbnailJob> jobs;
            for (int pno = 0; pno < 8; ++pno) {
                const ThumbnailKey key{.src = 0, .pno = pno};
                if (!renders.count(key)) jobs.push_back({key, file, QSize(300, 420), 1});
            }
            return jobs;
        };
        for (int i = 0; i < 40 && renders.size() < 8; ++i) {
            renderer.want(still_wanted());
            QTest::qWait(2);
        }
        QTRY_VERIFY_WITH_TIMEOUT(renderer.idle(), 20000);
        QCOMPARE(renders.size(), size_t(8));
        for (const auto& [key, count] : renders) QCOMPARE(count, 1);
    }

    // Two workers, two sources: each source's sizes come once.
    void page_sizes_are_read_once_per_source() {
        const SourceFile a{std::make_shared<PinnedFile>(page_fixtures::labelled_pdf(*home_, "a.pdf", 6)), {}};
        const SourceFile b{std::make_shared<PinnedFile>(page_fixtures::labelled_pdf(*home_, "b.pdf", 3)), {}};
        std::map<int, int> sizes_given;
        std::map<int, size_t> page_counts;
        ThumbnailRenderer renderer(
            2, [](const ThumbnailResult&) {},
            [&](quint64, int src, const std::vector<QSizeF>& sizes) {
                ++sizes_given[src];
                page_counts[src] = sizes.size();
            },
            nullptr);
        std::vector<ThumbnailJob> jobs;
        for (int pno = 0; pno < 6; ++pno) jobs.push_back({{.src = 0, .pno = pno}, a, QSize(100, 140), 1});
        for (int pno = 0; pno < 3; ++pno) jobs.push_back({{.src = 1, .pno = pno}, b, QSize(100, 140), 1});
        renderer.want(jobs);
        QTRY_VERIFY_WITH_TIMEOUT(renderer.idle(), 20000);
        QCOMPARE(sizes_given, (std::map<int, int>{{0, 1}, {1, 1}}));
        QCOMPARE(page_counts, (std::map<int, size_t>{{0, 6}, {1, 3}}));
    }

    // More pages than the grid keeps as images: scrolled to the end and
    // back, every page is rendered once and the first screen shows again.
    void scrolling_back_unpacks_instead_of_rendering() {
        const int pages = 2 * thumbnails_kept(GridMetrics{}) + 40;
        const auto tab = page_fixtures::tab_with({page_fixtures::labelled_pdf(*home_, "long.pdf", pages)});
        QScrollBar* bar = tab->canvas->verticalScrollBar();
        const auto settle = [&] { page_fixtures::wait_for_thumbnails(*tab); };
        settle();
        for (int step : {bar->pageStep() * 5, -bar->pageStep() * 5}) {
            while (true) {
                const int next = std::clamp(bar->value() + step, bar->minimum(), bar->maximum());
                if (next == bar->value()) break;
                bar->setValue(next);
                settle();
            }
        }
        const auto [first, last] = tab->canvas->visible_range();
        QCOMPARE(first, 0);
        for (int i = first; i <= last; ++i) QVERIFY(tab->thumbnail(i));
        QVERIFY2(tab->thumbnail_renders() <= pages + (last - first + 1),
                 qPrintable(QStringLiteral("%1 renders for %2 pages").arg(tab->thumbnail_renders()).arg(pages)));
    }
};

KAKIRO_GUI_TEST(ThumbnailRendererTest);

}  // namespace kakiro

#include "thumbnail_renderer_test.moc"
