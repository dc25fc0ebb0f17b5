#pragma once

#include <QString>
#include <QStringList>

namespace kakiro {

// True when the lower-case form of the path ends in ".pdf"; nothing else is
// looked at, the file need not exist.
bool has_pdf_extension(const QString& path);

// The paths that have the PDF extension, in their order, duplicates kept.
QStringList pdf_paths(const QStringList& paths);

}  // namespace kakiro
