/*
 * Renders one job at a time on a thread of its own. want() replaces the queue, work() takes jobs
 * from its front, and a picture or failure message returns through the event loop of the thread
 * this object lives in. The queue, the current job and its cancel flag are shared under one mutex,
 * while the open document is touched by the worker alone.
 */
#include "editor/page_renderer.h"

#include <algorithm>
#include <exception>
#include <utility>


namespace kakiro {

// worker_ is the last member declared, so the mutex, queue and flags exist before work() first
// uses them.
PageRenderer::PageRenderer(Sink on_done, QObject* parent)
    : QObject(parent), on_done_(std::move(on_done)), worker_([this] { work(); }) {}

PageRenderer::~PageRenderer() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.clear();
        if (current_cancel_) current_cancel_->cancel();
    }
    wake_.notify_all();
    worker_.join();
}

void PageRenderer::want(std::vector<PageRenderJob> jobs) {
    {
        const std::lock_guard lock(mutex_);
        waiting_.clear();
        for (PageRenderJob& job : jobs) {
            if (current_ && job == *current_) continue;  // already on its way
            waiting_.push_back(std::move(job));
        }
        // A job equal to the current one was skipped above, not moved from, so it is still whole
        // in `jobs` for this search.
        const bool still_wanted = current_ && std::find(jobs.begin(), jobs.end(), *current_) != jobs.end();
        if (current_cancel_ && !still_wanted) current_cancel_->cancel();
    }
    wake_.notify_all();
}

bool PageRenderer::idle() const {
    const std::lock_guard lock(mutex_);
    return waiting_.empty() && !current_ && undelivered_ == 0;
}

void PageRenderer::work() {
    while (true) {
        PageRenderJob job;
        std::shared_ptr<pdf::RenderCancel> cancel = std::make_shared<pdf::RenderCancel>();
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            if (stopping_) break;
            job = std::move(waiting_.front());
            waiting_.pop_front();
            current_ = job;
            current_cancel_ = cancel;
        }
        std::optional<PageRenderResult> result = render(job, *cancel);
        const std::lock_guard lock(mutex_);
        current_.reset();
        current_cancel_.reset();
        if (!result) continue;
        // Counted under the lock that clears current_, so idle() sees no gap between rendering and
        // delivery. The count drops just before on_done_ runs, so the sink can already find idle()
        // true.
        ++undelivered_;
        QMetaObject::invokeMethod(
            this,
            [this, result = std::move(*result)] {
                --undelivered_;
                on_done_(result);
            },
            Qt::QueuedConnection);
    }
    doc_.reset();  // MuPDF objects are dropped on the thread that made them
}

std::optional<PageRenderResult> PageRenderer::render(const PageRenderJob& job, const pdf::RenderCancel& cancel) {
    PageRenderResult result{job, {}, {}};
    try {
        // The document stays open between jobs on the same file. open_file_ is set only after a
        // successful open, so a failed one is tried again by the next job.
        if (job.file != open_file_ || !doc_) {
            doc_.reset();
            open_file_.reset();
            doc_ = pdf::Document::open(job.file->reopen_path());
            open_file_ = job.file;
        }
        // Converted once, straight from MuPDF's pixels, to the screen's
        // format, here rather than on the GUI thread.
        const bool done = doc_->page(job.page).render_area_to(
            job.scale, job.area, &cancel, [&result](const unsigned char* rows, int width, int height, int stride) {
                result.image =
                    QImage(rows, width, height, stride, QImage::Format_RGB888).convertToFormat(QImage::Format_RGB32);
            });
        if (!done) return std::nullopt;
    } catch (const std::exception& e) {  // out of memory too: a message, not an ended thread
        if (cancel.cancelled()) return std::nullopt;
        result.problem = QString::fromUtf8(e.what());
    }
    return result;
}

}  // namespace kakiro
