/*
 * Supplies the program's current time from one of three sources: the moment held by a run, else
 * the one set for tests, else the system clock. RunMoment objects share one held moment and count
 * its holders.
 */
#include "engine/clock.h"

#include <mutex>

namespace kakiro::clock {
namespace {

std::optional<QDateTime>& fixed_moment() {
    static std::optional<QDateTime> moment;
    return moment;
}

// The moment runs in progress hold, and how many hold it.
struct Held {
    std::mutex mutex;
    std::optional<QDateTime> moment;
    int holders = 0;
};

Held& held() {
    static Held instance;
    return instance;
}

QDateTime unheld_now() {
    const std::optional<QDateTime>& fixed = fixed_moment();
    return fixed ? *fixed : QDateTime::currentDateTime();
}

}  // namespace

QDateTime now() {
    Held& h = held();
    const std::lock_guard lock(h.mutex);
    return h.moment ? *h.moment : unheld_now();
}

void set_for_tests(std::optional<QDateTime> moment) {
    fixed_moment() = std::move(moment);
}

RunMoment::RunMoment(std::optional<QDate> date) {
    Held& h = held();
    const std::lock_guard lock(h.mutex);
    // Only the first holder sets the moment; a date given to a later one is ignored.
    if (h.holders++ > 0) return;
    // Calling now() here would lock the same mutex twice.
    const QDateTime now = unheld_now();
    h.moment = date ? QDateTime(*date, now.time()) : now;
}

RunMoment::~RunMoment() {
    Held& h = held();
    const std::lock_guard lock(h.mutex);
    if (--h.holders == 0) h.moment.reset();
}

}  // namespace kakiro::clock
