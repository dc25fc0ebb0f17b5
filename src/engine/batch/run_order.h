#pragma once

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/batch/batch_run.h"

namespace kakiro::batch {

// The order a run keeps when files are filled side by side: files are
// taken in the list's order; a file's questions and fields wait until every
// earlier file has passed its questions, so questions come in the list's
// order and a stop at one file leaves every later file unwritten; outcomes
// are told in the list's order. Every member may be called from any thread.
class RunOrder {
public:
    RunOrder(const QStringList& files, const RunOptions& options, std::function<void(const FileOutcome&)> report);

    // The next file to fill (from 0), or absent when none is left or the
    // run is stopping. Tells `starting` in the list's order.
    std::optional<int> take();
    // Waits until every file before `index` has passed its questions; false
    // when the run stopped first.
    bool wait_turn(int index);
    // File `index` is past its questions (it had none, asked them, or ended
    // before them). Once only counts.
    void pass(int index);
    // A question of file `index` was cancelled: it and every later file are
    // not done.
    void stop_at(int index);
    // File `index` ended with `outcome`; what is complete in order is told.
    void finish(int index, FileOutcome outcome);

    // Once every worker has ended: the run's result in the list's order.
    BatchResult result() const;

private:
    const QStringList& files_;
    const RunOptions& options_;
    std::function<void(const FileOutcome&)> report_;
    // Held while `starting` or `report_` runs, so each kind comes in order.
    std::mutex starting_;
    std::mutex telling_;
    mutable std::mutex mutex_;
    std::condition_variable turn_changed_;
    int next_take_ = 0;
    int next_turn_ = 0;
    int next_told_ = 0;
    std::optional<int> stopped_at_;
    std::vector<char> passed_;
    std::vector<std::optional<FileOutcome>> outcomes_;
};

}  // namespace kakiro::batch
