// The thumbnail workers: a job asked for again while it renders, or while
// its picture is on its way to the window, is not rendered twice.

#include <QTest>

#include <map>

#include "engine/pinned_file.h"
#include "home_test_case.h"
#include "page_fixtures.h"
#include "pdf_pages/thumbnail_renderer.h"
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
            2, [&](const ThumbnailResult& result) { ++renders[result.key]; },
            [](quint64, int, const std::vector<QSizeF>&) {}, nullptr);
        const auto still_wanted = [&] {
            std::vector<ThumbnailJob> jobs;
            for (int pno = 0; pno < 8; ++pno) {
                const ThumbnailKey key{.src = 0, .pno = pno};
                if (!renders.count(key)) jobs.push_back({key, file, QSize(300, 420)});
            }
            return jobs;
        };
        for (int i = 0; i < 40 && renders.size() < 8; ++i) {
            renderer.want(1, still_wanted());
            QTest::qWait(2);
        }
        QTRY_VERIFY_WITH_TIMEOUT(renderer.idle(), 20000);
        QCOMPARE(renders.size(), size_t(8));
        for (const auto& [key, count] : renders) QCOMPARE(count, 1);
    }
};

KAKIRO_GUI_TEST(ThumbnailRendererTest);

}  // namespace kakiro

#include "thumbnail_renderer_test.moc"
