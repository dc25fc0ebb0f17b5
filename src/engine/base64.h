#pragma once

#include <QByteArray>

#include <optional>

namespace kakiro {

// Standard Base64 decoding that skips characters outside the alphabet and
// stops at complete padding; absent when the data characters do not make
// whole groups (wrong padding).
std::optional<QByteArray> decode_base64_lenient(const QByteArray& text);

}  // namespace kakiro
