#include "pdf_pages/thumbnail_renderer.h"

#include <algorithm>
#include <exception>
#include <map>
#include <utility>

#include "pdf_pages/page_rendering.h"

namespace kakiro {

ThumbnailRenderer::ThumbnailRenderer(int workers, ImageSink on_image, SizesSink on_sizes, QObject* parent)
    : QObject(parent), on_image_(std::move(on_image)), on_sizes_(std::move(on_sizes)) {
    for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

ThumbnailRenderer::~ThumbnailRenderer() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        tasks_.clear();
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void ThumbnailRenderer::want(quint64 generation, std::vector<ThumbnailJob> jobs) {
    {
        const std::lock_guard lock(mutex_);
        tasks_.clear();
        for (ThumbnailJob& job : jobs) {
            const Render render{generation, job.key, job.box};
            if (std::find(started_.begin(), started_.end(), render) == started_.end())
                tasks_.push_back({generation, std::move(job)});
        }
    }
    wake_.notify_all();
}

bool ThumbnailRenderer::idle() const {
    const std::lock_guard lock(mutex_);
    return tasks_.empty() && busy_ == 0 && undelivered_ == 0;
}

// Runs `call` on the GUI thread; dropped if this object is gone by then.
void ThumbnailRenderer::deliver(std::function<void()> call) {
    ++undelivered_;
    QMetaObject::invokeMethod(
        this,
        [this, call = std::move(call)] {
            --undelivered_;
            call();
        },
        Qt::QueuedConnection);
}

void ThumbnailRenderer::work() {
    // This thread's own copies of the sources, all of one generation; made,
    // used and dropped here only.
    std::map<int, pdf::Document> docs;
    quint64 docs_generation = 0;
    while (true) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (stopping_) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
            started_.push_back({task.generation, task.job.key, task.job.box});
            ++busy_;
        }
        if (task.generation != docs_generation) {
            docs.clear();
            docs_generation = task.generation;
        }
        ThumbnailResult result{task.generation, task.job.key, task.job.box, {}, {}};
        try {
            auto doc = docs.find(task.job.key.src);
            if (doc == docs.end()) {
                doc = docs.emplace(task.job.key.src, task.job.file.open()).first;
                deliver([this, generation = task.generation, src = task.job.key.src,
                         sizes = shown_page_sizes(doc->second)] { on_sizes_(generation, src, sizes); });
            }
            result.image = render_page(doc->second, task.job.key, task.job.box.width(), task.job.box.height());
        } catch (const std::exception& e) {  // out of memory too: a placeholder, not an ended thread
            result.problem = QString::fromUtf8(e.what());
        }
        const Render render{task.generation, task.job.key, task.job.box};
        deliver([this, render, result = std::move(result)] {
            {
                const std::lock_guard lock(mutex_);
                const auto done = std::find(started_.begin(), started_.end(), render);
                if (done != started_.end()) started_.erase(done);
            }
            on_image_(result);
        });
        const std::lock_guard lock(mutex_);
        --busy_;
    }
}

}  // namespace kakiro
