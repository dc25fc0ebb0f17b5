/*
 * Tells whether an output path is one of the run's inputs. The constructor indexes every input by
 * cleaned absolute path and, where the file can be examined, by device and inode. input_at tries
 * the path first and falls back to the identity, which catches links.
 */
#include "engine/batch/run_inputs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

#include <sys/stat.h>

namespace kakiro::batch {
namespace {

QString cleaned(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The file a path leads to (links followed); absent when there is none.
std::optional<std::pair<unsigned long long, unsigned long long>> identity(const QString& path) {
    struct stat st {};
    // stat fails for an output that does not exist yet; such a path can match by its text only.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return std::make_pair(static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino));
}

}  // namespace

RunInputs::RunInputs(const QStringList& files) {
    for (const QString& file : files) {
        by_path_.insert(cleaned(file), file);
        if (const auto id = identity(file)) by_identity_.emplace(*id, file);
    }
}

QString RunInputs::input_at(const QString& output) const {
    const auto by_path = by_path_.constFind(cleaned(output));
    if (by_path != by_path_.constEnd()) return *by_path;
    const auto id = identity(output);
    if (!id) return {};
    const auto found = by_identity_.find(*id);
    return found == by_identity_.end() ? QString() : found->second;
}

}  // namespace kakiro::batch
