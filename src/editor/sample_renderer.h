#pragma once

#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

#include "engine/pdf/document.h"
#include "engine/pdf/page.h"
#include "engine/pinned_file.h"
#include "shell/job_worker.h"

namespace kakiro {

// One picture of the sample: `area` of page `page`'s pixels at `scale`
// (pixels per point, origin at the shown page's top-left corner).
struct SampleRenderJob {
    std::shared_ptr<const PinnedFile> file;  // the sample as the tab opened it
    int page = 0;
    double scale = 1;
    QRect area;

    bool operator==(const SampleRenderJob&) const = default;
};

struct SamplePicture {
    SampleRenderJob job;
    QImage image;     // null when the page cannot be rendered
    QString problem;  // then why
};

// The worker thread's own copy of the sample, made, used and dropped there.
struct SampleCopy {
    std::shared_ptr<const PinnedFile> file;
    std::optional<pdf::Document> doc;
};

// Renders one picture of the sample on the worker thread; nothing when
// it was stopped.
std::optional<SamplePicture> render_sample(SampleCopy& copy, const SampleRenderJob& job, const pdf::RenderCancel& cancel);

// Renders the editor's page on a worker thread with its own MuPDF context
// and its own copy of the sample, and hands each picture to the GUI
// thread, so the window never waits for MuPDF. Wanting new jobs drops
// those still waiting and stops the one in progress unless it is among
// them; a stopped job delivers nothing.
class SampleRenderer : public JobWorker<SampleRenderJob, SamplePicture, SampleCopy> {
public:
    SampleRenderer(Sink on_done, QObject* parent);
};

}  // namespace kakiro
