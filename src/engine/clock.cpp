#include "engine/clock.h"

namespace kakiro::clock {
namespace {

std::optional<QDateTime>& fixed_moment() {
    static std::optional<QDateTime> moment;
    return moment;
}

}  // namespace

QDateTime now() {
    const std::optional<QDateTime>& fixed = fixed_moment();
    return fixed ? *fixed : QDateTime::currentDateTime();
}

void set_for_tests(std::optional<QDateTime> moment) {
    fixed_moment() = std::move(moment);
}

}  // namespace kakiro::clock
