#include "engine/pdf/picture_resolution.h"

namespace kakiro::pdf {
namespace {

quint32 be32(const QByteArray& bytes, qsizetype at) {
    return (quint32(quint8(bytes[at])) << 24) | (quint32(quint8(bytes[at + 1])) << 16) |
           (quint32(quint8(bytes[at + 2])) << 8) | quint32(quint8(bytes[at + 3]));
}

// The chunks before the image data: pHYs with its unit 1 (the metre).
bool png_declares(const QByteArray& bytes) {
    for (qsizetype at = 8; at + 8 <= bytes.size();) {
        const quint32 length = be32(bytes, at);
        const QByteArray type = bytes.mid(at + 4, 4);
        if (type == "IDAT" || type == "IEND") return false;
        if (type == "pHYs" && length >= 9 && at + 8 + 9 <= bytes.size()) return bytes[at + 8 + 8] == 1;
        at += 12 + qsizetype(length);
    }
    return false;
}

// The segments before the image data: a JFIF density with units, or EXIF.
bool jpeg_declares(const QByteArray& bytes) {
    for (qsizetype at = 2; at + 4 <= bytes.size() && quint8(bytes[at]) == 0xFF;) {
        const quint8 marker = quint8(bytes[at + 1]);
        const qsizetype length = (qsizetype(quint8(bytes[at + 2])) << 8) | quint8(bytes[at + 3]);
        if (marker == 0xDA) return false;  // start of scan
        if (marker == 0xE0 && bytes.mid(at + 4, 5) == QByteArray("JFIF\0", 5) && at + 11 < bytes.size())
            return bytes[at + 11] != 0;  // 0: an aspect ratio only
        if (marker == 0xE1 && bytes.mid(at + 4, 4) == "Exif") return true;
        at += 2 + length;
    }
    return false;
}

}  // namespace

bool declares_resolution(const QByteArray& bytes) {
    if (bytes.startsWith("\x89PNG")) return png_declares(bytes);
    if (bytes.startsWith("\xFF\xD8")) return jpeg_declares(bytes);
    return true;
}

}  // namespace kakiro::pdf
