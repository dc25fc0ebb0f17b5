#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace kakiro {

// Asks for an image file and a name, and registers the seal. Returns the
// new id; absent on cancel, or after the warning when the image does not read.
std::optional<QString> register_stamp_interactive(QWidget* parent);

}  // namespace kakiro
