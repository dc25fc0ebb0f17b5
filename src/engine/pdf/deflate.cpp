#include "engine/pdf/deflate.h"

#include <zlib.h>

#include <memory>

#include "engine/pdf/pdf_error.h"

namespace kakiro::pdf {
namespace {

// Up to this size (a field's appearance, a line of our text) the data fits
// in a small window, and a small state is cleared between uses: the full
// state's hash table alone is 64 KB to clear for each stream.
constexpr qsizetype SMALL_INPUT = 4096;
constexpr int SMALL_WINDOW_BITS = 12;  // 4 KB: the whole input
constexpr int SMALL_MEM_LEVEL = 4;     // 2,048 hash entries
constexpr int FULL_WINDOW_BITS = 15;
constexpr int FULL_MEM_LEVEL = 8;      // zlib's defaults

struct Compressor {
    Compressor(int window_bits, int mem_level) {
        if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, window_bits, mem_level, Z_DEFAULT_STRATEGY) != Z_OK)
            throw PdfError("圧縮を準備できません");
    }
    ~Compressor() { deflateEnd(&stream); }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    z_stream stream{};
};

z_stream& compressor_for(qsizetype size) {
    if (size <= SMALL_INPUT) {
        thread_local Compressor small(SMALL_WINDOW_BITS, SMALL_MEM_LEVEL);
        return small.stream;
    }
    thread_local Compressor full(FULL_WINDOW_BITS, FULL_MEM_LEVEL);
    return full.stream;
}

}  // namespace

QByteArray deflate_bytes(const QByteArray& raw) {
    z_stream& z = compressor_for(raw.size());
    deflateReset(&z);
    QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(raw.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw PdfError("データを圧縮できません");
    out.resize(static_cast<qsizetype>(z.total_out));
    return out;
}

}  // namespace kakiro::pdf
