#pragma once

#include <QByteArray>
#include <QString>

namespace kakiro::testing {

QByteArray read_bytes(const QString& path);
void write_bytes(const QString& path, const QByteArray& bytes);

// A PNG of the given size, half transparent, as a file's bytes.
QByteArray png_bytes(int width, int height);

// A valid PNG header that declares `width` x `height` pixels, with hardly
// any image data: a few bytes that ask a decoder for gigabytes.
QByteArray declared_png_bytes(quint32 width, quint32 height);

// While it lives, files this process writes may not grow beyond `bytes`,
// and SIGXFSZ is ignored, so a write past the limit fails with EFBIG as
// it does in the programs.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long long saved_current_ = 0;
    void (*saved_handler_)(int) = nullptr;
};

}  // namespace kakiro::testing
