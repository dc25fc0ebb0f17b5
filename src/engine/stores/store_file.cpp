/*
 * Reads and replaces a JSON array file for the other stores, reporting trouble through return
 * values instead of exceptions. Writing first reads the present file to see whether it is usable,
 * renames it if not, and then writes the new array atomically.
 */
#include "engine/stores/store_file.h"

#include <QFile>
#include <QFileInfo>

#include "engine/atomic_file.h"
#include "engine/clock.h"

namespace kakiro {
namespace {

// The first free name of the form path.unreadable-20261215-101500[-N].
QString aside_name(const QString& path) {
    const QString base = path + QStringLiteral(".unreadable-") +
                         clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString candidate = base;
    // Two unreadable files within the same second would get the same name; the second one ends in
    // -1, the next in -2.
    for (int n = 1; QFileInfo::exists(candidate); ++n) candidate = base + QStringLiteral("-%1").arg(n);
    return candidate;
}

// False when an unreadable store is in the way and cannot be moved.
bool keep_unreadable_aside(const QString& path) {
    // No file, or one that reads as an array, needs no move; it may simply be replaced.
    if (!QFileInfo::exists(path) || read_store(path)) return true;
    return QFile::rename(path, aside_name(path));
}

}  // namespace

std::optional<Json> read_store(const QString& path, QString* problem) {
    const auto fail = [&](const QString& why) -> std::optional<Json> {
        // A missing file is an ordinary first use, so it gives an absent value but no reason.
        if (problem && QFileInfo::exists(path)) *problem = why;
        return std::nullopt;
    };
    try {
        Json value = read_json_file(path);
        if (!value.is_array()) return fail(QStringLiteral("一覧（JSON の配列）ではありません"));
        return value;
    } catch (const JsonFileError& e) {
        return fail(QString::fromUtf8(e.what()));
    }
}

QString write_store(const QString& path, const Json& array) {
    // Nothing is written when the move fails, so the unreadable file is not overwritten.
    if (!keep_unreadable_aside(path)) return QStringLiteral("読めないファイルを別名にできません");
    return write_file_atomically(path, QByteArray::fromStdString(one_line_json(array)));
}

}  // namespace kakiro
