/*
 * Compresses a whole buffer in a single deflate call, on a per-thread stream that is rewound first
 * and writes into worst-case room.
 */
#include "engine/pdf/deflate.h"

#include <zlib.h>

#include <memory>

#include "engine/pdf/pdf_error.h"

namespace kakiro::pdf {
namespace {

struct Compressor {
    Compressor() {
        if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) throw PdfError("圧縮を準備できません");
    }
    ~Compressor() { deflateEnd(&stream); }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    z_stream stream{};
};

}  // namespace

QByteArray deflate_bytes(const QByteArray& raw) {
    thread_local Compressor compressor;
    z_stream& z = compressor.stream;
    // Also clears what a failed call left behind and zeroes total_out, which gives the final
    // length below.
    deflateReset(&z);
    QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(raw.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    // With deflateBound's room one call finishes the stream; empty input still gives 8 bytes.
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw PdfError("データを圧縮できません");
    out.resize(static_cast<qsizetype>(z.total_out));
    return out;
}

}  // namespace kakiro::pdf
