#pragma once

#include <QString>

namespace kakiro::pdf {

// The width of a text in Helvetica's standard character widths.
double helvetica_width(const QString& text, double size);

}  // namespace kakiro::pdf
