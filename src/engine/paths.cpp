/*
 * Compares paths, splits file names and builds output names, and turns raw command-line bytes into
 * text or a message. Most of it works on text alone; same_file also asks the file system. stem_of
 * and out_path both rely on split_extension, so they agree on where an extension starts.
 */
#include "engine/paths.h"

#include <QStringDecoder>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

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

bool same_path(const QString& a, const QString& b) {
    // ".." is removed as text, without following symbolic links.
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

bool same_file(const QString& a, const QString& b) {
    if (same_path(a, b)) return true;
    std::error_code missing;
    // With the error_code overload a missing file gives false instead of an exception.
    const bool same = std::filesystem::equivalent(std::filesystem::path(QFile::encodeName(a).toStdString()),
                                                  std::filesystem::path(QFile::encodeName(b).toStdString()), missing);
    return same && !missing;
}

NameParts split_extension(const QString& file_name) {
    qsizetype first = 0;
    while (first < file_name.size() && file_name[first] == QLatin1Char('.')) ++first;
    const qsizetype dot = file_name.lastIndexOf(QLatin1Char('.'));
    // Covers no dot (-1) and leading dots only: ".pdf" has first 1 and dot 0, so it is all stem.
    // "a.tar.gz" splits into "a.tar" and ".gz".
    if (dot < first) return {file_name, {}};
    return {file_name.left(dot), file_name.mid(dot)};
}

QString stem_of(const QString& path) {
    return split_extension(QFileInfo(path).fileName()).stem;
}

std::optional<QString> suffix_problem(const QString& suffix) {
    if (suffix.contains(QLatin1Char('/')) || suffix.contains(QLatin1Char('\\')))
        return QStringLiteral("出力ファイル名の末尾にフォルダの区切り（/ や \\）は使えません: %1").arg(suffix);
    return std::nullopt;
}

std::optional<QString> command_line_name(const QByteArray& raw) {
    // Stateless makes a sequence cut off at the end count as an error instead of being held for a
    // next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(raw);
    if (utf8.hasError()) return std::nullopt;
    return text;
}

QString shown_bytes(const QByteArray& raw) {
    QString shown;
    for (const char byte : raw) {
        // Where char is signed, byte 0xE3 would be negative and pass as ASCII; unsigned, it is
        // shown as \xe3.
        const auto value = static_cast<unsigned char>(byte);
        shown += value < 0x80 ? QString(QLatin1Char(byte)) : QStringLiteral("\\x%1").arg(value, 2, 16, QLatin1Char('0'));
    }
    return shown;
}

QString not_utf8_message(const QByteArray& raw) {
    return QStringLiteral("UTF-8 ではない名前は扱えません（%1）。ファイル名を UTF-8 に直してください").arg(shown_bytes(raw));
}

QString out_path(const QString& in_path, const QString& suffix) {
    const QFileInfo input(in_path);
    const NameParts name = split_extension(input.fileName());
    // "in/a.pdf" with suffix "_x" gives "in/a_x.pdf".
    return input.dir().filePath(name.stem + suffix + name.extension);
}

}  // namespace kakiro
