#pragma once

#include <QString>

namespace kakiro {

// What the user typed in a page number box, as the box reads it: full-width
// digits and signs as a Japanese input method types them made plain (NFKC),
// "、" a comma, a wave dash ("～", "〜") a range's hyphen, no spaces around.
QString as_typed_number(const QString& typed);

}  // namespace kakiro
