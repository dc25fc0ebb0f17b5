/*
 * Coordinates the workers of a run so that questions, reports and totals come out as if one worker
 * had done it all. An index leaves take, waits in wait_turn, is let go by pass or ends the run
 * through stop_at, and comes back with its outcome through finish. Taking, turns and telling each
 * have a cursor, which moves under mutex_.
 */
#include "engine/batch/run_order.h"

namespace kakiro::batch {

RunOrder::RunOrder(const QStringList& files, const RunOptions& options, std::function<void(const FileOutcome&)> report)
    : files_(files),
      options_(options),
      report_(std::move(report)),
      passed_(size_t(files.size()), 0),
      outcomes_(size_t(files.size())) {}

// The callbacks run under a lock of their kind alone, which keeps them in
// order while the other workers go on taking, waiting and passing.
std::optional<int> RunOrder::take() {
    const std::lock_guard telling(starting_);
    int index = 0;
    {
        const std::lock_guard lock(mutex_);
        if (next_take_ >= files_.size() || stopped_at_) return std::nullopt;
        // Asked with mutex_ held, so this callback must not call back into the RunOrder. A true
        // answer is not recorded: files already taken go on, and a later take asks again.
        if (options_.stop_requested && options_.stop_requested()) return std::nullopt;
        index = next_take_++;
    }
    if (options_.starting) options_.starting(index + 1, files_[index]);
    return index;
}

bool RunOrder::wait_turn(int index) {
    std::unique_lock lock(mutex_);
    turn_changed_.wait(lock, [&] { return next_turn_ >= index || stopped_at_; });
    return !stopped_at_;
}

// Files may pass out of order: with 0 and 2 passed, next_turn_ rests at 1, and passing 1 moves it
// straight to 3, which lets file 3 go.
void RunOrder::pass(int index) {
    {
        const std::lock_guard lock(mutex_);
        if (stopped_at_ || passed_[size_t(index)]) return;
        passed_[size_t(index)] = 1;
        while (next_turn_ < int(passed_.size()) && passed_[size_t(next_turn_)]) ++next_turn_;
    }
    turn_changed_.notify_all();
}

void RunOrder::stop_at(int index) {
    {
        const std::lock_guard lock(mutex_);
        if (!stopped_at_ || index < *stopped_at_) stopped_at_ = index;
    }
    turn_changed_.notify_all();
}

void RunOrder::finish(int index, FileOutcome outcome) {
    // Held from storing to reporting; otherwise a second finisher could collect later outcomes and
    // report them first.
    const std::lock_guard telling(telling_);
    std::vector<FileOutcome> complete;
    {
        const std::lock_guard lock(mutex_);
        outcomes_[size_t(index)] = std::move(outcome);
        // If files 1 and 2 end first, nothing is told; the thread that ends file 0 then tells all
        // three.
        while (next_told_ < int(outcomes_.size()) && outcomes_[size_t(next_told_)])
            complete.push_back(*outcomes_[size_t(next_told_++)]);
    }
    if (!report_) return;
    for (const FileOutcome& told : complete) report_(told);
}

BatchResult RunOrder::result() const {
    const std::lock_guard lock(mutex_);
    BatchResult result;
    for (size_t i = 0; i < outcomes_.size(); ++i) {
        if (!outcomes_[i]) {
            // Files are taken in order and a stop reaches every later one:
            // the first file without an outcome begins the files not done.
            result.not_done = files_.mid(qsizetype(i));
            break;
        }
        const FileOutcome& outcome = *outcomes_[i];
        if (outcome.problem)
            result.problems << *outcome.problem;
        else if (outcome.skipped)
            result.skipped << *outcome.skipped;
        else
            ++result.done;
        if (!outcome.output.isEmpty()) result.outputs << outcome.output;
        result.warnings << outcome.warnings;
    }
    return result;
}

}  // namespace kakiro::batch
