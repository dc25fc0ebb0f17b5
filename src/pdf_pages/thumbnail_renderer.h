#pragma once

#include <QObject>
#include <QSizeF>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "pdf_pages/page_picture_worker.h"

namespace kakiro {

using ThumbnailJob = PagePictureJob;
using ThumbnailResult = PagePicture;

// The shown size of every page of each source, read once by whichever
// worker opens the source first, and handed to the window's thread once.
class PageSizeBook {
public:
    using Key = std::pair<quint64, int>;  // generation, source

    // True for the first caller only: that one reads and records the sizes.
    bool claim(Key key);
    void record(Key key, std::vector<QSizeF> sizes);
    // The sizes recorded since the last call.
    std::map<Key, std::vector<QSizeF>> take_new();

private:
    std::mutex mutex_;
    std::set<Key> claimed_;
    std::map<Key, std::vector<QSizeF>> fresh_;
};

// Renders thumbnails on worker threads, each with its own MuPDF context
// and its own copy of every source, and hands each result to the window's
// thread. The jobs are replaced as a whole, so the cells in view always
// come first; a thumbnail scrolled out of view stops rendering.
class ThumbnailRenderer : public QObject {
public:
    using ImageSink = std::function<void(const ThumbnailResult&)>;
    // The shown size of every page of a source, as soon as a worker read them.
    using SizesSink = std::function<void(quint64 generation, int src, const std::vector<QSizeF>& sizes)>;

    ThumbnailRenderer(int workers, ImageSink on_image, SizesSink on_sizes, QObject* parent);

    // The jobs to do, first first, in place of those still waiting. A job
    // being rendered, or rendered and on its way to the window's thread, is
    // not queued again.
    void want(std::vector<ThumbnailJob> jobs) { worker_->want(std::move(jobs)); }
    // Nothing waiting, rendering or on its way to the window's thread.
    bool idle() const { return worker_->idle(); }
    // Renders begun so far, stopped ones included.
    int renders_started() const { return worker_->jobs_started(); }

private:
    void hand_over_sizes();

    SizesSink on_sizes_;
    std::shared_ptr<PageSizeBook> sizes_;
    PagePictureWorker* worker_;
};

}  // namespace kakiro
