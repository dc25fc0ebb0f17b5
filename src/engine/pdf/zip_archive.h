#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace kakiro::pdf {

// A zip file's entries, read by MuPDF's archive functions (an Excel
// workbook is one). Throws PdfError when the file is not a zip.
class ZipArchive {
public:
    static ZipArchive open(const QString& path);
    ~ZipArchive();
    ZipArchive(ZipArchive&&) noexcept;
    ZipArchive& operator=(ZipArchive&&) noexcept;

    bool has(const QString& name) const;
    // The entry's bytes; throws PdfError when it is missing or damaged.
    QByteArray read(const QString& name) const;

private:
    struct Data;
    explicit ZipArchive(std::unique_ptr<Data> data);
    std::unique_ptr<Data> data_;
};

}  // namespace kakiro::pdf
