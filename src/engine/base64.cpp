/*
 * Decodes Base64 one character at a time: sextet() gives each its 6-bit value, or -1 for one to
 * skip, and `left` carries the bits that do not yet fill a byte.
 */
#include "engine/base64.h"

namespace kakiro {
namespace {

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::optional<QByteArray> decode_base64_lenient(const QByteArray& text) {
    QByteArray out;
    int quad_pos = 0;
    int pads = 0;
    int left = 0;
    for (const char c : text) {
        if (c == '=') {
            // Padding counts only after two data characters of a group: "QQ==" reaches 2 + 2 and
            // returns "A". A data character in between starts the count again.
            if (quad_pos >= 2 && quad_pos + ++pads >= 4) return out;
            continue;
        }
        const int value = sextet(c);
        if (value < 0) continue;
        pads = 0;
        switch (quad_pos) {
        case 0:
            left = value;
            break;
        case 1:
            out.append(static_cast<char>((left << 2) | (value >> 4)));
            left = value & 0x0f;
            break;
        case 2:
            out.append(static_cast<char>((left << 4) | (value >> 2)));
            left = value & 0x03;
            break;
        default:
            out.append(static_cast<char>((left << 6) | value));
            break;
        }
        quad_pos = (quad_pos + 1) % 4;
    }
    // A group still open here, as after "QQ", fails the whole text even though bytes were already
    // decoded.
    if (quad_pos != 0) return std::nullopt;
    return out;
}

}  // namespace kakiro
