#pragma once

// Internal to src/engine/pdf: content syntax as strict readers take it.

#include <QByteArray>

#include "engine/pdf/handles.h"

namespace kakiro::pdf {

// False when `content` holds syntax after which a strict reader (poppler,
// and so Evince, Okular and many print paths) drops the rest of the page's
// content, and with it whatever follows in later streams: an operator with
// fewer operands than it takes, or an operator or the end of the content
// inside an array or dictionary that was never closed. MuPDF tolerates
// both. Throws PdfError when MuPDF cannot read the bytes at all.
bool strict_readers_follow(const DocumentData& document, const QByteArray& content);

}  // namespace kakiro::pdf
