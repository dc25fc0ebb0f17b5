#include "engine/paths.h"

namespace kakiro {

bool has_pdf_extension(const QString& path) {
    return path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
}

QStringList pdf_paths(const QStringList& paths) {
    QStringList kept;
    for (const QString& path : paths) {
        if (has_pdf_extension(path)) kept.append(path);
    }
    return kept;
}

}  // namespace kakiro
