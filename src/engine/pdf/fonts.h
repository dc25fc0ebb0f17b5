#pragma once

#include <QString>
#include <QStringView>

namespace kakiro::pdf {

// The width of a text in Helvetica's standard character widths.
double helvetica_width(QStringView text, double size);

}  // namespace kakiro::pdf
