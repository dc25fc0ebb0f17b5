/*
 * Turns an image file's bytes into a PDF image XObject. image_xobject first looks among the
 * document's own images, then asks encoded_image, whose cache belongs to the thread and serves
 * several documents; only when both miss is the file decoded. Decoding checks the declared size,
 * converts to RGB, and splits the samples into deflated colour and alpha, which add_image_stream
 * writes as an image and its soft mask.
 */
#include "engine/pdf/image_objects.h"

#include "engine/pdf/deflate.h"
#include "engine/pdf/image.h"

#include <QString>

#include <list>
#include <memory>
#include <utility>

namespace kakiro::pdf {
namespace {

// Kept per thread; a ninth image pushes out the one used longest ago.
constexpr size_t CACHED_IMAGES = 8;

// The image as its header describes it; nothing is decoded yet.
ImageHandle undecoded(const QByteArray& file_bytes) {
    const ContextPtr ctx = thread_context();
    fz_context* c = ctx.get();
    const auto* data = reinterpret_cast<const unsigned char*>(file_bytes.constData());
    BufferHandle buffer(ctx, call(c, fz_new_buffer_from_copied_data, data, static_cast<size_t>(file_bytes.size())));
    return ImageHandle(ctx, call(c, fz_new_image_from_buffer, buffer.get()));
}

bool declares_too_many_pixels(const fz_image* image) {
    // Multiplied as double, since 100000 by 100000 would overflow an int. Exactly MAX_SEAL_PIXELS
    // still passes.
    return static_cast<double>(image->w) * image->h > MAX_SEAL_PIXELS;
}

PixmapHandle decoded_rgb(const QByteArray& file_bytes) {
    ImageHandle image = undecoded(file_bytes);
    // Has to come before fz_get_pixmap_from_image, which allocates memory for the pixels.
    if (declares_too_many_pixels(image.get()))
        throw ImageTooLarge(QStringLiteral("画像が大きすぎます（%1×%2 画素）").arg(image.get()->w).arg(image.get()->h).toStdString());
    const ContextPtr& ctx = image.context();
    fz_context* c = ctx.get();
    int w = 0;
    int h = 0;
    PixmapHandle pixmap(ctx, call(c, fz_get_pixmap_from_image, image.get(), static_cast<const fz_irect*>(nullptr),
                                  static_cast<fz_matrix*>(nullptr), &w, &h));
    // Grey, CMYK and RGB under another profile are converted; encode relies on the first three
    // components being red, green and blue. The closing 1 keeps the alpha.
    if (fz_pixmap_colorspace(c, pixmap.get()) == fz_device_rgb(c) && fz_pixmap_components(c, pixmap.get()) >= 3)
        return pixmap;
    return PixmapHandle(ctx, call(c, fz_convert_pixmap, static_cast<const fz_pixmap*>(pixmap.get()), fz_device_rgb(c),
                                  static_cast<fz_colorspace*>(nullptr), static_cast<fz_default_colorspaces*>(nullptr),
                                  fz_default_color_params, 1));
}

// MuPDF keeps colour premultiplied by alpha; a soft mask wants it plain.
EncodedImage encode(const QByteArray& file_bytes) {
    const PixmapHandle pixmap = decoded_rgb(file_bytes);
    fz_context* c = pixmap.ctx();
    const fz_pixmap* pix = pixmap.get();
    const int w = fz_pixmap_width(c, pix);
    const int h = fz_pixmap_height(c, pix);
    const int n = fz_pixmap_components(c, pix);
    const bool has_alpha = fz_pixmap_alpha(c, pix) != 0;
    const int stride = fz_pixmap_stride(c, pix);
    const unsigned char* samples = fz_pixmap_samples(c, pix);

    QByteArray rgb(static_cast<qsizetype>(w) * h * 3, Qt::Uninitialized);
    QByteArray alpha(has_alpha ? static_cast<qsizetype>(w) * h : 0, Qt::Uninitialized);
    bool opaque = true;
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by stride, which may be wider than w * n.
        const unsigned char* row = samples + static_cast<ptrdiff_t>(y) * stride;
        for (int x = 0; x < w; ++x) {
            const unsigned char* px = row + static_cast<ptrdiff_t>(x) * n;
            const int a = has_alpha ? px[n - 1] : 255;
            const qsizetype at = static_cast<qsizetype>(y) * w + x;
            // Divides the alpha back out: a sample of 64 at alpha 128 becomes 64 * 255 / 128 =
            // 127. Alpha 0 is handled apart to avoid dividing by zero, and min caps a sample
            // larger than its alpha, which would not fit a byte.
            for (int k = 0; k < 3; ++k)
                rgb[at * 3 + k] = static_cast<char>(a == 0 ? 0 : (a == 255 ? px[k] : std::min(255, px[k] * 255 / a)));
            if (has_alpha) alpha[at] = static_cast<char>(a);
            opaque = opaque && a == 255;
        }
    }
    // A fully opaque image returns an empty alpha even if it had the channel, and image_xobject
    // then adds no mask.
    return {w, h, deflate_bytes(rgb), opaque ? QByteArray() : deflate_bytes(alpha)};
}

ObjHandle add_image_stream(const DocumentData& document, const QByteArray& deflated_samples, int width, int height,
                           pdf_obj* colorspace) {
    fz_context* ctx = document.ctx();
    const auto* data = reinterpret_cast<const unsigned char*>(deflated_samples.constData());
    BufferHandle buffer(document.doc.context(),
                        call(ctx, fz_new_buffer_from_copied_data, data, static_cast<size_t>(deflated_samples.size())));
    ObjHandle dict(document.doc.context(), call(ctx, pdf_new_dict, document.doc.get(), 8));
    pdf_obj* d = dict.get();
    call(ctx, pdf_dict_put, d, PDF_NAME(Type), PDF_NAME(XObject));
    call(ctx, pdf_dict_put, d, PDF_NAME(Subtype), PDF_NAME(Image));
    call(ctx, pdf_dict_put_int, d, PDF_NAME(Width), static_cast<int64_t>(width));
    call(ctx, pdf_dict_put_int, d, PDF_NAME(Height), static_cast<int64_t>(height));
    call(ctx, pdf_dict_put, d, PDF_NAME(ColorSpace), colorspace);
    call(ctx, pdf_dict_put_int, d, PDF_NAME(BitsPerComponent), static_cast<int64_t>(8));
    call(ctx, pdf_dict_put, d, PDF_NAME(Filter), PDF_NAME(FlateDecode));
    // The last argument says the buffer is already compressed, matching the Filter entry; with 0
    // the samples would be taken as raw data.
    return ObjHandle(document.doc.context(), call(ctx, pdf_add_stream, document.doc.get(), buffer.get(), d, 1));
}

}  // namespace

bool declares_too_large(const QByteArray& file_bytes) {
    return declares_too_many_pixels(undecoded(file_bytes).get());
}

std::shared_ptr<const EncodedImage> encoded_image(const QByteArray& file_bytes) {
    thread_local std::list<std::pair<QByteArray, std::shared_ptr<const EncodedImage>>> cache;
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (!same_bytes(it->first, file_bytes)) continue;
        // Moves the hit to the front without copying it, which keeps the list in order of last
        // use.
        cache.splice(cache.begin(), cache, it);
        return cache.front().second;
    }
    // When encode throws, nothing has been cached, so the same bytes are decoded afresh next time.
    // The shared pointer keeps a result alive for its holder after the cache drops it.
    auto image = std::make_shared<const EncodedImage>(encode(file_bytes));
    cache.emplace_front(file_bytes, image);
    if (cache.size() > CACHED_IMAGES) cache.pop_back();
    return image;
}

bool same_bytes(const QByteArray& a, const QByteArray& b) {
    // Copies of a QByteArray share their data until changed, so equal pointers settle the usual
    // hit without comparing the contents.
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

const AddedImage& image_xobject(DocumentData& document, const QByteArray& file_bytes) {
    for (const AddedImage& added : document.images)
        if (same_bytes(added.file_bytes, file_bytes)) return added;
    const std::shared_ptr<const EncodedImage> image = encoded_image(file_bytes);
    ObjHandle xobject = add_image_stream(document, image->rgb, image->width, image->height, PDF_NAME(DeviceRGB));
    if (!image->alpha.isEmpty()) {
        const ObjHandle mask =
            add_image_stream(document, image->alpha, image->width, image->height, PDF_NAME(DeviceGray));
        // The mask has the same width and height as the image, 255 being opaque.
        call(document.ctx(), pdf_dict_put, xobject.get(), PDF_NAME(SMask), mask.get());
    }
    // Recorded only once image and mask are both complete, so a failure above leaves no half-made
    // entry for later calls to find.
    document.images.push_back({file_bytes, image->width, image->height, std::move(xobject)});
    return document.images.back();
}

}  // namespace kakiro::pdf
