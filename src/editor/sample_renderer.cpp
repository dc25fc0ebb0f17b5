#include "editor/sample_renderer.h"

#include <exception>

#include "engine/pdf/thread_store.h"

namespace kakiro {
namespace {

// One sample at a time, rendered again at each zoom and scroll: room for
// its fonts and pictures.
constexpr std::size_t SAMPLE_STORE = 64 * pdf::MB;

}  // namespace

SampleRenderer::SampleRenderer(Sink on_done, QObject* parent)
    : JobWorker(1, SAMPLE_STORE, render_sample, std::move(on_done), parent) {}

std::optional<SamplePicture> render_sample(SampleCopy& copy, const SampleRenderJob& job, const pdf::RenderCancel& cancel) {
    SamplePicture result{job, {}, {}};
    try {
        if (job.file != copy.file || !copy.doc) {
            copy.doc.reset();
            copy.file.reset();
            copy.doc = pdf::Document::open(job.file->reopen_path());
            copy.file = job.file;
        }
        // Converted once, straight from MuPDF's pixels, to the screen's
        // format, here rather than on the GUI thread.
        const bool done = copy.doc->page(job.page).render_area_to(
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
