#pragma once

#include <QDateTime>

#include <optional>

namespace kakiro::clock {

// The current local date and time, or the moment tests have set.
QDateTime now();

// Fixes what now() returns; std::nullopt returns to the real clock.
void set_for_tests(std::optional<QDateTime> moment);

}  // namespace kakiro::clock
