/*
 * Runs one piece of work on a second thread and exchanges questions, progress and the result with
 * the owner's thread through queued calls on inbox_. A question blocks the worker on a condition
 * variable until an answer or a stop arrives.
 */
#include "batch/batch_thread.h"

#include <QMetaObject>

namespace kakiro {

BatchThread::BatchThread(Callbacks callbacks) : callbacks_(std::move(callbacks)) {}

BatchThread::~BatchThread() {
    stop();
    join();
}

void BatchThread::join() {
    if (worker_.joinable()) worker_.join();
}

void BatchThread::start(Work work, batch::RunOptions options) {
    join();  // the last run has ended; its thread may still be leaving
    stop_ = false;
    running_ = true;
    options.stop_requested = [this] { return stop_.load(); };
    worker_ = std::thread([this, work = std::move(work), options = std::move(options)] {
        const auto ask = [this](const batch::PromptQuestion& question) { return ask_on_gui(question); };
        int ended = 0;  // files are told one at a time, in the list's order
        const auto report = [this, &ended](const batch::FileOutcome&) {
            // The count is copied into the posted call because ended is a local of the worker and
            // may be gone when the call runs.
            QMetaObject::invokeMethod(&inbox_, [this, count = ++ended] { callbacks_.ended(count); }, Qt::QueuedConnection);
        };
        const batch::BatchResult result = work(ask, report, options);
        QMetaObject::invokeMethod(
            &inbox_,
            [this, result] {
                // Posted as the worker's last act, so the join is short; running_ is cleared
                // first, so the finished callback sees an idle object.
                running_ = false;
                join();
                callbacks_.finished(result);
            },
            Qt::QueuedConnection);
    });
}

void BatchThread::stop() {
    {
        // The lock matters although stop_ is atomic: without it the flag could change between the
        // worker's test and its sleep, and the wake-up would be missed.
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    answered_.notify_all();
}

std::optional<QString> BatchThread::ask_on_gui(const batch::PromptQuestion& question) {
    {
        const std::lock_guard lock(mutex_);
        // Cleared before the question is posted, or the wait below would end at once with the
        // previous answer.
        answer_.reset();
    }
    QMetaObject::invokeMethod(
        &inbox_,
        [this, question] {
            std::optional<QString> answer = stop_ ? std::nullopt : callbacks_.ask(question);
            {
                const std::lock_guard lock(mutex_);
                answer_ = std::move(answer);
            }
            answered_.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(mutex_);
    answered_.wait(lock, [this] { return answer_.has_value() || stop_; });
    if (!answer_) return std::nullopt;
    return *answer_;
}

}  // namespace kakiro
