#pragma once

// Internal to src/engine/pdf: content streams we add to a document.

#include <QByteArray>

#include "engine/pdf/handles.h"

namespace kakiro::pdf {

// A new content stream object holding `bytes`, deflated here unless it is
// a few bytes only.
ObjHandle add_content_stream(const DocumentData& document, const QByteArray& bytes);

}  // namespace kakiro::pdf
