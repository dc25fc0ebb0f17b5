/*
 * Renders a page job into a picture, taking the source from documents the worker keeps open
 * between jobs. Failures travel back as text inside the picture.
 */
#include "pdf_pages/page_picture_worker.h"

#include <exception>

#include "pdf_pages/entry_rendering.h"

namespace kakiro {

const pdf::Document& OpenedSources::open(const SourceFile& file, quint64 generation) {
    // Documents of a former generation are dropped before the lookup.
    if (generation != generation_) {
        docs_.clear();
        generation_ = generation;
    }
    // Replaces the last blank document, so a reference to that one ends here.
    if (!file.file) return blank_.emplace(file.open());
    auto found = docs_.find(file.file);
    if (found == docs_.end()) found = docs_.emplace(file.file, file.open()).first;
    return found->second;
}

std::optional<PagePicture> render_picture(OpenedSources& sources, const PagePictureJob& job,
                                          const pdf::RenderCancel& cancel) {
    PagePicture picture{job, {}, {}, {}};
    try {
        picture.image = render_entry(sources.open(job.file, job.generation), job.entry, job.box.width(), job.box.height(), &cancel);
    } catch (const std::exception& e) {  // out of memory too: a message, not an ended thread
        picture.problem = QString::fromUtf8(e.what());
    }
    // Checked last, so a cancelled job yields nothing even if it failed.
    if (cancel.cancelled()) return std::nullopt;
    return picture;
}

}  // namespace kakiro
