#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace kakiro::bench {

// Runs the event loop until `done`.
inline void run_until(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Watches the GUI thread from start(): a 1 ms timer notes the longest
// stretch in which the thread did not get back to its events.
class EventLoopWatch {
public:
    EventLoopWatch() {
        probe_.setTimerType(Qt::PreciseTimer);
        probe_.setInterval(1);
        QObject::connect(&probe_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - last_tick_);
            last_tick_ = now;
        });
    }

    void start() {
        last_tick_ = 0;
        longest_ = 0;
        clock_.start();
        probe_.start();
    }
    double elapsed_ms() const { return static_cast<double>(clock_.nsecsElapsed()) / 1e6; }
    double longest_ms() const {
        return static_cast<double>(std::max(longest_, clock_.nsecsElapsed() - last_tick_)) / 1e6;
    }

private:
    QElapsedTimer clock_;
    QTimer probe_;
    qint64 last_tick_ = 0;
    qint64 longest_ = 0;
};

}  // namespace kakiro::bench
