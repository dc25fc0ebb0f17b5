/*
 * Turns an errno into one line for the user: a switch picks the sentence, related codes sharing
 * one, and the system's text follows.
 */
#include "engine/io_error.h"

#include <cerrno>
#include <cstring>

namespace kakiro {
namespace {

QString sentence_for(int code) {
    switch (code) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("ディスクの空き容量が足りません");
    case EACCES:
    case EPERM:
        return QStringLiteral("アクセスが許可されていません");
    case EROFS:
        return QStringLiteral("書き込みが禁止された場所です");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("ファイルまたはフォルダが見つかりません");
    case ENAMETOOLONG:
        return QStringLiteral("ファイル名が長すぎます");
    case EISDIR:
        return QStringLiteral("同じ名前のフォルダがあります");
    case EFBIG:
        return QStringLiteral("ファイルが大きすぎます");
    // Codes not listed, 0 included, end here, so only the system's text still tells them apart.
    default:
        return QStringLiteral("ファイルを読み書きできませんでした");
    }
}

}  // namespace

QString describe_errno(int code) {
    return QStringLiteral("%1（%2）").arg(sentence_for(code), QString::fromLocal8Bit(std::strerror(code)));
}

}  // namespace kakiro
