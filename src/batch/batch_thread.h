#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/batch/batch_run.h"

namespace kakiro {

// Runs a batch on a worker thread (with MuPDF's context of its own), so the
// window stays usable. Questions are asked on the GUI thread, in the run's
// order, while the worker waits for the answer; progress and the result
// come back to the GUI thread too. Every callback runs there.
class BatchThread {
public:
    struct Callbacks {
        batch::AskAnswer ask;
        // How many files, in the list's order, have ended (written, failed
        // or skipped).
        std::function<void(int ended)> ended;
        std::function<void(const batch::BatchResult&)> finished;
    };

    // The callbacks run on the thread that makes this object.
    explicit BatchThread(Callbacks callbacks);
    // Stops a run in progress and waits for its file to be written.
    ~BatchThread();
    BatchThread(const BatchThread&) = delete;
    BatchThread& operator=(const BatchThread&) = delete;

    // What a run does on the worker: a batch or a merge, asking and
    // reporting through what it is given.
    using Work = std::function<batch::BatchResult(const batch::AskAnswer& ask,
                                                  const std::function<void(const batch::FileOutcome&)>& report,
                                                  const batch::RunOptions& options)>;
    void start(Work work, batch::RunOptions options);
    // 中止: the file being written is finished, nothing more is; a question
    // waiting for its answer counts as cancelled.
    void stop();
    bool running() const { return running_; }

private:
    std::optional<QString> ask_on_gui(const batch::PromptQuestion& question);
    void join();

    // Lives on the window's thread and receives what the worker posts; the
    // worker is joined before it goes, so the worker never posts to an
    // object being destroyed, and what is still on its way is dropped.
    QObject inbox_;
    Callbacks callbacks_;
    std::thread worker_;
    bool running_ = false;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable answered_;
    std::optional<std::optional<QString>> answer_;  // set when the GUI has answered
};

}  // namespace kakiro
