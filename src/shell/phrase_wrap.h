#pragma once

#include <QFontMetrics>
#include <QString>

namespace kakiro {

// `text` with line breaks so that no line is wider than `width` pixels,
// breaking only after a phrase ends (。、）」 or a space, and never before
// closing punctuation, so no line begins with 。、）」 or ends with 「（):
// Qt's own word wrap breaks Japanese between any two characters, inside a
// word. A phrase wider than `width` keeps its own line.
QString wrap_at_phrases(const QString& text, const QFontMetrics& metrics, int width);

}  // namespace kakiro
