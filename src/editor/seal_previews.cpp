/*
 * Turns registered seals into images for the canvas and keeps them. `ensure` fills the stamp map,
 * which `image` reads without loading anything itself, so it has to run first. A reload empties
 * the cache too, since a seal's bytes may have changed under the same id.
 */
#include "editor/seal_previews.h"

#include <algorithm>
#include <cmath>

#include "engine/pdf/pdf_error.h"
#include "engine/pdf/seal_preview.h"
#include "engine/records/field.h"
#include "engine/stores/stamp_library.h"

namespace kakiro {
namespace {

// A pixel count of the canvas, whatever the record holds (1e9, negative).
int pixels(double canvas_length, int limit) {
    // Written negated so that NaN also gives 1.
    if (!(canvas_length >= 1)) return 1;
    // Capped while still a double: converting one too large for an int is undefined.
    return static_cast<int>(std::min(std::floor(canvas_length), static_cast<double>(limit)));
}

std::optional<QImage> render(const QByteArray& bytes, double w, double h, int wpx, int hpx) {
    try {
        // The scale that gives the capped pixel size of the box.
        const double scale = std::min(wpx / w, hpx / h);
        const pdf::RgbImage rgba = pdf::render_seal(bytes, w, h, scale);
        const QImage view(reinterpret_cast<const uchar*>(rgba.pixels.constData()), rgba.width, rgba.height,
                          rgba.stride, QImage::Format_RGBA8888_Premultiplied);
        // The QImage only borrows the pixels of `rgba`, which ends with this block, so a deep copy
        // is returned.
        return view.copy();
    } catch (const pdf::PdfError&) {
        return std::nullopt;
    }
}

}  // namespace

void SealPreviews::reload() {
    stamps_data_ = stamps_map();
    stamp_cache_.clear();
    loaded_ = true;
}

void SealPreviews::ensure(const std::vector<Field>& fields) {
    if (!loaded_) {
        reload();
        return;
    }
    for (const Field& field : fields) {
        if (!field.is(FieldKind::Image)) continue;
        if (!stamps_data_.contains(field.seal().stamp_id)) {
            reload();
            return;
        }
    }
}

std::optional<SealImage> SealPreviews::image(const Field& field, double zoom, QSize limit) {
    const QString id = field.seal().stamp_id;
    const QByteArray bytes = stamps_data_.value(id);
    const double w = field.w();
    const double h = field.h();
    if (bytes.isEmpty() || !(w > 0 && h > 0)) return std::nullopt;
    const int wpx = pixels(w * zoom, limit.width());
    const int hpx = pixels(h * zoom, limit.height());
    const std::tuple<QString, int, int> key{id, wpx, hpx};
    auto cached = stamp_cache_.find(key);
    // A failed render is stored too, as an empty optional, and not tried again until a reload.
    if (cached == stamp_cache_.end()) cached = stamp_cache_.insert(key, render(bytes, w, h, wpx, hpx));
    if (!*cached) return std::nullopt;
    // The size is uncapped: 100 points at zoom 10 cover 1000 pixels even when `limit` allowed 800.
    return SealImage{**cached, QSizeF(w * zoom, h * zoom)};
}

}  // namespace kakiro
