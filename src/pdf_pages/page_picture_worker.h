#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <map>
#include <memory>
#include <optional>

#include "pdf_pages/page_entry.h"
#include "pdf_pages/source_file.h"
#include "shell/job_worker.h"

namespace kakiro {

// One page entry to render into a box of pixels. The generation changes
// when the tab's sources are closed: the worker then drops its copies.
struct PagePictureJob {
    PageEntry entry;
    SourceFile file;
    QSize box;
    quint64 generation = 0;

    bool operator==(const PagePictureJob&) const = default;
};

struct PagePicture {
    PagePictureJob job;
    QImage image;       // null when the page cannot be rendered
    QString problem;    // then why
    QByteArray packed;  // the image as a JPEG, when the worker packs it
};

// A worker thread's own copies of the sources it has rendered from, all of
// one generation.
class OpenedSources {
public:
    // Throws pdf::PdfError as SourceFile::open does.
    const pdf::Document& open(const SourceFile& file, quint64 generation);

private:
    quint64 generation_ = 0;
    std::map<std::shared_ptr<const PinnedFile>, pdf::Document> docs_;
    std::optional<pdf::Document> blank_;  // made anew for each blank page: they cost nothing
};

// Renders the job on the calling worker thread; nothing when cancelled.
std::optional<PagePicture> render_picture(OpenedSources& sources, const PagePictureJob& job,
                                          const pdf::RenderCancel& cancel);

using PagePictureWorker = JobWorker<PagePictureJob, PagePicture, OpenedSources>;

}  // namespace kakiro
