#include "engine/pdf/content_stream.h"

#include "engine/pdf/deflate.h"

namespace kakiro::pdf {

ObjHandle add_content_stream(const DocumentData& document, const QByteArray& bytes) {
    fz_context* ctx = document.ctx();
    // Deflating a few bytes makes them longer, and costs more than a fill's
    // other steps for a small stream.
    constexpr qsizetype SMALLEST_DEFLATED = 64;
    const bool deflated = bytes.size() >= SMALLEST_DEFLATED;
    const QByteArray packed = deflated ? deflate_bytes(bytes) : bytes;
    const auto* data = reinterpret_cast<const unsigned char*>(packed.constData());
    BufferHandle buffer(document.doc.context(),
                        call(ctx, fz_new_buffer_from_copied_data, data, static_cast<size_t>(packed.size())));
    ObjHandle dict(document.doc.context(), call(ctx, pdf_new_dict, document.doc.get(), 1));
    if (deflated) call(ctx, pdf_dict_put, dict.get(), PDF_NAME(Filter), PDF_NAME(FlateDecode));
    return ObjHandle(document.doc.context(),
                     call(ctx, pdf_add_stream, document.doc.get(), buffer.get(), dict.get(), 1));
}

}  // namespace kakiro::pdf
