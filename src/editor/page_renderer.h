#pragma once

#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/pdf/document.h"
#include "engine/pdf/page.h"
#include "engine/pinned_file.h"

namespace kakiro {

// One picture of the sample: `area` of page `page`'s pixels at `scale`
// (pixels per point, origin at the shown page's top-left corner).
struct PageRenderJob {
    std::shared_ptr<const PinnedFile> file;  // the sample as the tab opened it
    int page = 0;
    double scale = 1;
    QRect area;

    bool operator==(const PageRenderJob&) const = default;
};

struct PageRenderResult {
    PageRenderJob job;
    QImage image;     // null when the page cannot be rendered
    QString problem;  // then why
};

// Renders the editor's page on a worker thread with its own MuPDF context
// and its own copy of the sample, and hands each picture to the GUI
// thread, so the window never waits for MuPDF. Wanting new jobs drops
// those still waiting and stops the one in progress unless it is among
// them; a stopped job delivers nothing.
class PageRenderer : public QObject {
public:
    using Sink = std::function<void(const PageRenderResult&)>;

    PageRenderer(Sink on_done, QObject* parent);
    ~PageRenderer() override;

    void want(std::vector<PageRenderJob> jobs);
    // Nothing waiting, rendering or on its way to the GUI thread.
    bool idle() const;

private:
    void work();
    // The job's picture; absent when it was stopped.
    std::optional<PageRenderResult> render(const PageRenderJob& job, const pdf::RenderCancel& cancel);

    Sink on_done_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<PageRenderJob> waiting_;
    std::optional<PageRenderJob> current_;
    std::shared_ptr<pdf::RenderCancel> current_cancel_;
    bool stopping_ = false;
    std::atomic<int> undelivered_{0};
    // The worker's own copy of the sample; made, used and dropped there.
    std::shared_ptr<const PinnedFile> open_file_;
    std::optional<pdf::Document> doc_;
    std::thread worker_;
};

}  // namespace kakiro
