#include "pdf_pages/thumbnail_renderer.h"

#include <QBuffer>

#include <exception>

#include "pdf_pages/entry_rendering.h"

namespace kakiro {
namespace {

// Each page is rendered once and small: what MuPDF keeps for reuse is
// mostly the fonts a file's pages share.
constexpr std::size_t THUMBNAIL_STORE = 16 * pdf::MB;

// A thumbnail as a JPEG: a twentieth of its image, and at this size and
// quality no different to the eye.
QByteArray packed(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

}  // namespace

bool PageSizeBook::claim(Key key) {
    const std::lock_guard lock(mutex_);
    return claimed_.insert(key).second;
}

void PageSizeBook::record(Key key, std::vector<QSizeF> sizes) {
    const std::lock_guard lock(mutex_);
    fresh_[key] = std::move(sizes);
}

std::map<PageSizeBook::Key, std::vector<QSizeF>> PageSizeBook::take_new() {
    const std::lock_guard lock(mutex_);
    return std::exchange(fresh_, {});
}

ThumbnailRenderer::ThumbnailRenderer(int workers, ImageSink on_image, SizesSink on_sizes, QObject* parent)
    : QObject(parent), on_sizes_(std::move(on_sizes)), sizes_(std::make_shared<PageSizeBook>()) {
    const auto render = [book = sizes_](OpenedSources& sources, const ThumbnailJob& job, const pdf::RenderCancel& cancel) {
        const PageSizeBook::Key key{job.generation, job.entry.src};
        if (book->claim(key)) {
            std::vector<QSizeF> sizes;
            try {
                sizes = shown_page_sizes(sources.open(job.file, job.generation));
            } catch (const std::exception&) {
                // No sizes: the pages keep the default shape; the render says why.
            }
            book->record(key, std::move(sizes));
        }
        std::optional<PagePicture> picture = render_picture(sources, job, cancel);
        if (picture && !picture->image.isNull()) picture->packed = packed(picture->image);
        return picture;
    };
    worker_ = new PagePictureWorker(
        workers, THUMBNAIL_STORE, render,
        [this, on_image = std::move(on_image)](const ThumbnailResult& result) {
            hand_over_sizes();
            on_image(result);
        },
        this);
    worker_->set_on_idle([this] { hand_over_sizes(); });
}

void ThumbnailRenderer::hand_over_sizes() {
    for (const auto& [key, sizes] : sizes_->take_new()) {
        if (!sizes.empty()) on_sizes_(key.first, key.second, sizes);
    }
}

}  // namespace kakiro
