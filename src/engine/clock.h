#pragma once

#include <QDateTime>

#include <optional>

namespace kakiro::clock {

// The current local date and time, or the moment tests have set.
QDateTime now();

// Fixes what now() returns; std::nullopt returns to the real clock.
void set_for_tests(std::optional<QDateTime> moment);

// While one lives, now() stays at the moment the first was made: a run
// across midnight writes one date in every file. With `date`, that moment
// is on that date (a receipt stamped the next morning).
class RunMoment {
public:
    explicit RunMoment(std::optional<QDate> date = std::nullopt);
    ~RunMoment();
    RunMoment(const RunMoment&) = delete;
    RunMoment& operator=(const RunMoment&) = delete;
};

}  // namespace kakiro::clock
