#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace kakiro {

// True when the lower-case form of the path ends in ".pdf"; nothing else is
// looked at, the file need not exist.
bool has_pdf_extension(const QString& path);

// The paths that have the PDF extension, in their order, duplicates kept.
QStringList pdf_paths(const QStringList& paths);

// True when both paths, made absolute and normalised, are the same text.
bool same_path(const QString& a, const QString& b);

// True when both paths name one file: the same text, or an existing file
// reached through a symbolic link, "..", a hard link or another spelling.
bool same_file(const QString& a, const QString& b);

// A file name split at its last dot into stem and extension (with the dot,
// letter case kept). Dots that begin the name start no extension.
struct NameParts {
    QString stem;
    QString extension;
};
NameParts split_extension(const QString& file_name);

// The file name of `path` without folder and extension.
QString stem_of(const QString& path);

// Why a suffix cannot make an output name beside its input (it holds a
// folder separator, so the output would land in another folder); absent
// for a suffix that can.
std::optional<QString> suffix_problem(const QString& suffix);

// A name as a command line gives it: its text, or absent when it is not
// UTF-8, since decoded it would name another file (a look-alike with
// U+FFFD in place of the bytes).
std::optional<QString> command_line_name(const QByteArray& raw);

// Bytes as a message shows them: ASCII as it is, others as \xNN.
QString shown_bytes(const QByteArray& raw);

// Why such a name is refused, showing its undecodable bytes as \xNN so the
// user can find the file.
QString not_utf8_message(const QByteArray& raw);

// The output beside the input: stem + suffix (as typed) + extension.
QString out_path(const QString& in_path, const QString& suffix);

}  // namespace kakiro
