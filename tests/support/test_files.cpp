/*
 * Helpers for tests that work with files: whole-file reading and writing that throws on failure,
 * PNG data both real and merely declared, and a limit on file size that holds for the whole
 * process.
 */
#include "test_files.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <csignal>
#include <stdexcept>
#include <sys/resource.h>

namespace kakiro::testing {

QByteArray read_bytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

void write_bytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray png_bytes(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < height; ++y) {
        // Paints the left half opaque; the rest stays transparent. An odd width rounds down: at 5,
        // columns 0 and 1 are painted.
        for (int x = 0; x < width / 2; ++x) image.setPixelColor(x, y, QColor(200, 30, 40, 255));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

namespace {

quint32 crc32_of(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<quint8>(byte);
        // CRC-32 bit by bit. 0u - (crc & 1u) is all ones when the low bit is set and zero
        // otherwise, so the constant is mixed in only when a one is shifted out.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray big_endian(quint32 value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

QByteArray chunk(const QByteArray& type, const QByteArray& data) {
    // The length covers the data alone, the checksum the type and the data.
    return big_endian(static_cast<quint32>(data.size())) + type + data + big_endian(crc32_of(type + data));
}

}  // namespace

QByteArray declared_png_bytes(quint32 width, quint32 height) {
    const QByteArray header = big_endian(width) + big_endian(height) + QByteArray("\x01\x00\x00\x00\x00", 5);  // 1-bit grey
    // Sizes are given because the literals contain zero bytes, at which a plain C string would
    // end.
    const QByteArray empty_stream("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", empty_stream) +
           chunk("IEND", {});
}

// The signal is ignored before the limit drops, as its default action would end the process.
FileSizeLimit::FileSizeLimit(unsigned long long bytes) : saved_handler_(std::signal(SIGXFSZ, SIG_IGN)) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    saved_current_ = limit.rlim_cur;
    // Only the soft limit changes. The hard limit stays, so the destructor may raise the soft one
    // again without privileges.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = saved_current_;
    setrlimit(RLIMIT_FSIZE, &limit);
    // Comes last, so the old handler is not back while the low limit still holds.
    std::signal(SIGXFSZ, saved_handler_);
}

}  // namespace kakiro::testing
