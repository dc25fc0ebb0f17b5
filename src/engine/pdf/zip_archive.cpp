/*
 * Wraps a MuPDF archive handle behind a pointer to a private struct. open fills the struct once;
 * has and read then work through the context stored with the archive. A moved-from object has no
 * data and must not be queried.
 */
#include "engine/pdf/zip_archive.h"

#include <QFile>

#include "engine/pdf/context.h"

namespace kakiro::pdf {

using ArchiveHandle = Handle<fz_archive, fz_drop_archive>;
using BufferHandle = Handle<fz_buffer, fz_drop_buffer>;

struct ZipArchive::Data {
    ArchiveHandle archive;
};

ZipArchive::ZipArchive(std::unique_ptr<Data> data) : data_(std::move(data)) {}
// Defaulted here because unique_ptr needs the complete Data to delete it.
ZipArchive::~ZipArchive() = default;
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;

ZipArchive ZipArchive::open(const QString& path) {
    ContextPtr ctx = thread_context();
    const QByteArray name = QFile::encodeName(path);
    auto data = std::make_unique<Data>();
    data->archive = ArchiveHandle(ctx, call(ctx.get(), fz_open_zip_archive, name.constData()));
    return ZipArchive(std::move(data));
}

bool ZipArchive::has(const QString& name) const {
    const QByteArray entry = name.toUtf8();
    return call(data_->archive.ctx(), fz_has_archive_entry, data_->archive.get(), entry.constData()) != 0;
}

QByteArray ZipArchive::read(const QString& name) const {
    fz_context* ctx = data_->archive.ctx();
    const QByteArray entry = name.toUtf8();
    const BufferHandle buffer(thread_context(), call(ctx, fz_read_archive_entry, data_->archive.get(), entry.constData()));
    unsigned char* bytes = nullptr;
    // The storage still belongs to the buffer, so the bytes are copied before its handle drops it
    // on return.
    const size_t size = fz_buffer_storage(ctx, buffer.get(), &bytes);
    return QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size));
}

}  // namespace kakiro::pdf
