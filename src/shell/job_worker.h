#pragma once

#include <QObject>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "engine/pdf/page.h"
#include "engine/pdf/thread_store.h"

namespace kakiro {

// Worker threads that run the latest wanted jobs, one at a time each, and
// hand every result to the window's thread.
//
// - `want` replaces the jobs still waiting. A job being run that is no
//   longer wanted is cancelled and delivers nothing; one still wanted is
//   neither cancelled nor queued again, so no job runs twice (one wanted
//   again after its run was cancelled is queued anew).
// - Each thread has its own `State` (its MuPDF documents, say), made and
//   dropped on that thread: MuPDF objects never cross threads. Its MuPDF
//   context keeps no more than `store_limit` bytes for reuse.
// - Every job that ends sends one event to the window's thread, results or
//   not, so `on_idle` always comes when the last one is done and a wait
//   for it never sleeps past the end.
// - The destructor cancels what runs, drops what waits and joins.
template <class Job, class Result, class State>
class JobWorker : public QObject {
public:
    // Runs on a worker thread; nothing when cancelled or when there is
    // nothing to deliver.
    using Run = std::function<std::optional<Result>(State&, const Job&, const pdf::RenderCancel&)>;
    using Sink = std::function<void(const Result&)>;

    JobWorker(int threads, std::size_t store_limit, Run run, Sink on_result, QObject* parent)
        : QObject(parent), run_(std::move(run)), on_result_(std::move(on_result)) {
        for (int i = 0; i < threads; ++i) threads_.emplace_back([this, store_limit] { work(store_limit); });
    }

    ~JobWorker() override {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
            waiting_.clear();
            for (const Running& r : running_) r.cancel->cancel();
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    JobWorker(const JobWorker&) = delete;
    JobWorker& operator=(const JobWorker&) = delete;

    // The jobs to do, first first, in place of those still waiting.
    void want(std::vector<Job> jobs) {
        {
            const std::lock_guard lock(mutex_);
            waiting_.clear();
            for (const Running& r : running_) {
                if (std::find(jobs.begin(), jobs.end(), r.job) == jobs.end()) r.cancel->cancel();
            }
            for (Job& job : jobs) {
                if (!is_running(job)) waiting_.push_back(std::move(job));
            }
        }
        wake_.notify_all();
    }

    // Nothing waiting, running or on its way to the window's thread.
    bool idle() const {
        const std::lock_guard lock(mutex_);
        return waiting_.empty() && running_.empty();
    }

    // Jobs taken up by a thread so far, stopped ones included.
    int jobs_started() const { return started_; }

    // Called on the window's thread each time the work runs out.
    void set_on_idle(std::function<void()> on_idle) { on_idle_ = std::move(on_idle); }

private:
    // A job from the moment a thread takes it until its end reached the
    // window's thread.
    struct Running {
        Job job;
        std::shared_ptr<pdf::RenderCancel> cancel;
    };

    // A run already cancelled delivers nothing: the job wanted again is
    // queued anew, or it would never come.
    bool is_running(const Job& job) const {
        return std::any_of(running_.begin(), running_.end(),
                           [&](const Running& r) { return r.job == job && !r.cancel->cancelled(); });
    }

    void work(std::size_t store_limit) {
        pdf::limit_thread_store(store_limit);
        State state;
        while (true) {
            Running taken{Job{}, std::make_shared<pdf::RenderCancel>()};
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
                if (stopping_) return;
                taken.job = std::move(waiting_.front());
                waiting_.pop_front();
                running_.push_back(taken);
                ++started_;
            }
            std::optional<Result> result = run_(state, taken.job, *taken.cancel);
            if (taken.cancel->cancelled()) result.reset();
            QMetaObject::invokeMethod(
                this, [this, cancel = taken.cancel, result = std::move(result)] { finish(cancel, result); },
                Qt::QueuedConnection);
        }
    }

    // On the window's thread: the job's end.
    void finish(const std::shared_ptr<pdf::RenderCancel>& cancel, const std::optional<Result>& result) {
        {
            const std::lock_guard lock(mutex_);
            std::erase_if(running_, [&](const Running& r) { return r.cancel == cancel; });
        }
        if (result && !cancel->cancelled()) on_result_(*result);
        if (on_idle_ && idle()) on_idle_();
    }

    Run run_;
    Sink on_result_;
    std::function<void()> on_idle_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> waiting_;
    std::vector<Running> running_;
    bool stopping_ = false;
    std::atomic<int> started_{0};
    std::vector<std::thread> threads_;
};

}  // namespace kakiro
