#include "engine/pdf/content_stream.h"

#include "engine/pdf/deflate.h"

namespace kakiro::pdf {

ObjHandle add_content_stream(const DocumentData& document, const QByteArray& bytes) {
    fz_context* ctx = document.ctx();
    const QByteArray packed = deflate_bytes(bytes);
    const auto* data = reinterpret_cast<const unsigned char*>(packed.constData());
    BufferHandle buffer(document.doc.context(),
                        call(ctx, fz_new_buffer_from_copied_data, data, static_cast<size_t>(packed.size())));
    ObjHandle dict(document.doc.context(), call(ctx, pdf_new_dict, document.doc.get(), 1));
    call(ctx, pdf_dict_put, dict.get(), PDF_NAME(Filter), PDF_NAME(FlateDecode));
    return ObjHandle(document.doc.context(),
                     call(ctx, pdf_add_stream, document.doc.get(), buffer.get(), dict.get(), 1));
}

}  // namespace kakiro::pdf
