#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "shell/job_worker.h"
#include "test_registry.h"

namespace kakiro {
namespace {

// What the jobs of one test did, seen from every thread.
struct Ledger {
    std::mutex mutex;
    std::map<int, int> runs;  // job -> times run
    std::atomic<int> running{-1};
    std::atomic<bool> release{false};
    std::atomic<int> states_dropped{0};
    std::thread::id gui = std::this_thread::get_id();
    std::atomic<bool> dropped_on_gui{false};

    int started() {
        const std::lock_guard lock(mutex);
        return int(runs.size());
    }
};

// A worker thread's state that tells when and where it is dropped.
struct CountedState {
    Ledger* ledger = nullptr;
    ~CountedState() {
        if (!ledger) return;
        ++ledger->states_dropped;
        if (std::this_thread::get_id() == ledger->gui) ledger->dropped_on_gui = true;
    }
};

using TestWorker = JobWorker<int, int, CountedState>;

// Job 0 and up: recorded, then held until released or cancelled.
std::unique_ptr<TestWorker> held_worker(Ledger& ledger, std::vector<int>& delivered, int threads = 1) {
    return std::make_unique<TestWorker>(
        threads, 16 * pdf::MB,
        [&ledger](CountedState& state, const int& job, const pdf::RenderCancel& cancel) -> std::optional<int> {
            state.ledger = &ledger;
            {
                const std::lock_guard lock(ledger.mutex);
                ++ledger.runs[job];
            }
            ledger.running = job;
            while (!ledger.release && !cancel.cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return job * 10;
        },
        [&delivered](const int& result) { delivered.push_back(result); }, nullptr);
}

}  // namespace

class JobWorkerTest : public QObject {
    Q_OBJECT

private slots:
    // A job no longer wanted is stopped and delivers nothing; the one
    // wanted instead does.
    void a_replaced_job_never_delivers() {
        Ledger ledger;
        std::vector<int> delivered;
        const auto worker = held_worker(ledger, delivered);
        worker->want({1});
        QTRY_COMPARE(ledger.running.load(), 1);
        worker->want({2});
        QTRY_COMPARE(ledger.running.load(), 2);
        ledger.release = true;
        QTRY_VERIFY(worker->idle());
        QCOMPARE(delivered, (std::vector<int>{20}));
    }

    // A job wanted again after its run was cancelled (the preview's page
    // cropped, uncropped, cropped again) runs anew and delivers.
    void a_job_wanted_again_after_its_cancel_delivers() {
        Ledger ledger;
        std::vector<int> delivered;
        const auto worker = held_worker(ledger, delivered);
        worker->want({1});
        QTRY_COMPARE(ledger.running.load(), 1);
        worker->want({2});  // cancels 1, which has not yet seen it
        worker->want({1});
        ledger.release = true;
        QTRY_VERIFY(worker->idle());
        QCOMPARE(delivered, (std::vector<int>{10}));
    }

    // Asking again for the jobs under way neither stops nor repeats them.
    void no_job_runs_twice() {
        Ledger ledger;
        std::vector<int> delivered;
        const auto worker = held_worker(ledger, delivered, 2);
        worker->want({1, 2, 3});
        QTRY_VERIFY(ledger.running.load() >= 1);
        for (int i = 0; i < 20; ++i) worker->want({1, 2, 3});
        ledger.release = true;
        QTRY_VERIFY(worker->idle());
        std::sort(delivered.begin(), delivered.end());
        QCOMPARE(delivered, (std::vector<int>{10, 20, 30}));
        for (const auto& [job, times] : ledger.runs) QCOMPARE(times, 1);
    }

    // Destroying the worker stops the job under way, drops those waiting,
    // joins, and drops each thread's state on that thread.
    void a_stopped_worker_joins_with_jobs_pending() {
        Ledger ledger;
        std::vector<int> delivered;
        auto worker = held_worker(ledger, delivered, 2);
        worker->want({1, 2, 3, 4, 5, 6});
        QTRY_VERIFY(ledger.started() >= 2);
        worker.reset();
        QCOMPARE(ledger.states_dropped.load(), 2);
        QVERIFY(!ledger.dropped_on_gui);
        QCOMPARE(ledger.started(), 2);  // the four waiting never ran
        QCoreApplication::processEvents();
        QVERIFY(delivered.empty());
    }

    // The end of the work reaches the window's thread, also when the last
    // job was stopped and delivered nothing, so a wait for it ends.
    void the_end_of_the_work_is_signalled() {
        Ledger ledger;
        std::vector<int> delivered;
        const auto worker = held_worker(ledger, delivered);
        int ends = 0;
        bool idle_at_end = false;
        worker->set_on_idle([&] {
            ++ends;
            idle_at_end = worker->idle();
        });
        worker->want({1});
        QTRY_COMPARE(ledger.running.load(), 1);
        worker->want({});
        QTRY_COMPARE(ends, 1);
        QVERIFY(idle_at_end);
        QVERIFY(delivered.empty());
        ledger.release = true;
        worker->want({7});
        QTRY_COMPARE(ends, 2);
        QCOMPARE(delivered, (std::vector<int>{70}));
    }
};

KAKIRO_GUI_TEST(JobWorkerTest);

}  // namespace kakiro

#include "job_worker_test.moc"
