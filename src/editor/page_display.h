#pragma once

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "editor/sample_renderer.h"

class QGraphicsPixmapItem;
class QGraphicsRectItem;
class QGraphicsView;

namespace kakiro {

// The shown page's pixels on the canvas. A change of page or zoom shows at
// once what there is (a white sheet, or the current picture scaled) and
// asks the renderer for the sharp picture, which replaces it when ready;
// a picture asked for earlier never replaces a later one. Past a bound the
// whole page is kept coarser and only the part in view is rendered sharp,
// so memory stays bounded whatever the zoom.
class PageDisplay : public QObject {
public:
    // The whole page is rendered with at most this many pixels.
    static constexpr double WHOLE_PAGE_PIXELS = 4e6;

    PageDisplay(QGraphicsView* canvas, QObject* parent);

    // A new sample: every picture of the former one goes.
    void set_sample(std::shared_ptr<const PinnedFile> file);
    // Shows page `page`, `shown` points in size, at `zoom` pixels per
    // point, the canvas's scene sized to it. The sharp picture is asked
    // for after `delay_ms`, so that steps in quick succession make one
    // render.
    void show(int page, QSizeF shown, double zoom, int delay_ms = 0);
    // The part in view changed (a scroll, a resize).
    void follow_view();

    // The shown page on the canvas, in canvas pixels.
    QRectF page_rect() const;
    // The whole page's picture and the sharp part in view; null while absent.
    QGraphicsPixmapItem* whole() const { return whole_.item; }
    QGraphicsPixmapItem* detail() const { return detail_.item; }
    // What the current view wants is shown (or failed), nothing is pending.
    bool settled() const;
    // How many pictures have been asked of the renderer so far.
    int asked() const { return asked_; }

    // Page `page` could not be rendered; said once per page of a sample.
    std::function<void(int page, const QString& reason)> on_problem;

private:
    struct Picture {
        QGraphicsPixmapItem* item = nullptr;
        std::optional<SampleRenderJob> job;  // what it shows, or failed to
    };

    void request();
    SampleRenderJob whole_job() const;
    std::optional<SampleRenderJob> detail_job() const;
    void on_rendered(const SamplePicture& result);
    void take(Picture& picture, const SamplePicture& result, double z);
    void place(const Picture& picture) const;
    static void drop(Picture& picture);

    QGraphicsView* canvas_;
    SampleRenderer renderer_;
    QTimer request_timer_;
    QTimer follow_timer_;
    std::shared_ptr<const PinnedFile> file_;
    int page_ = -1;
    QSizeF shown_;
    double zoom_ = 1;
    QGraphicsRectItem* paper_;
    Picture whole_;
    Picture detail_;
    std::optional<SampleRenderJob> wanted_whole_;
    std::optional<SampleRenderJob> wanted_detail_;
    std::set<int> problem_pages_;
    int asked_ = 0;
};

}  // namespace kakiro
