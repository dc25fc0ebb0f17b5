#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QSizeF>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "pdf_pages/source_file.h"
#include "pdf_pages/thumbnail_store.h"

namespace kakiro {

struct ThumbnailJob {
    ThumbnailKey key;
    SourceFile file;
    QSize box;
};

struct ThumbnailResult {
    quint64 generation = 0;
    ThumbnailKey key;
    QSize box;
    QImage image;     // null when the page cannot be rendered
    QString problem;  // then why
};

// Renders thumbnails on worker threads, each with its own MuPDF context
// and its own copy of every source, and hands each result to the GUI
// thread. The jobs are replaced as a whole, so the cells in view always
// come first.
class ThumbnailRenderer : public QObject {
public:
    using ImageSink = std::function<void(const ThumbnailResult&)>;
    // The shown size of every page of a source, as soon as a worker opened it.
    using SizesSink = std::function<void(quint64 generation, int src, const std::vector<QSizeF>& sizes)>;

    ThumbnailRenderer(int workers, ImageSink on_image, SizesSink on_sizes, QObject* parent);
    ~ThumbnailRenderer() override;

    // The jobs to do, first first, in place of those still waiting. A job
    // being rendered, or rendered and on its way to the GUI thread, is not
    // queued again. Jobs of a new `generation` (after the sources changed)
    // make the workers drop the documents of the former one.
    void want(quint64 generation, std::vector<ThumbnailJob> jobs);
    // Nothing waiting, rendering or on its way to the GUI thread.
    bool idle() const;

private:
    struct Task {
        quint64 generation = 0;
        ThumbnailJob job;
    };
    // What identifies a render: the same one asked again is not redone.
    struct Render {
        quint64 generation = 0;
        ThumbnailKey key;
        QSize box;
        bool operator==(const Render& other) const {
            return generation == other.generation && key == other.key && box == other.box;
        }
    };

    void work();
    void deliver(std::function<void()> call);

    ImageSink on_image_;
    SizesSink on_sizes_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    std::vector<Render> started_;  // rendering, or delivered and not yet received
    int busy_ = 0;
    bool stopping_ = false;
    std::atomic<int> undelivered_{0};
    std::vector<std::thread> workers_;
};

}  // namespace kakiro
