#pragma once

#include <QEventLoop>

#include <exception>
#include <functional>
#include <optional>
#include <variant>

#include "shell/job_worker.h"

namespace kakiro {

// Runs `work` on a worker thread of its own, its MuPDF context keeping at
// most `store_limit` bytes, while the window goes on drawing and taking
// events; returns what the work returned, or throws what it threw. The
// caller keeps the user from changing what the work reads meanwhile
// (a disabled tab, a modal progress box).
template <class Result>
Result wait_off_window(const std::function<Result()>& work, std::size_t store_limit) {
    struct Outcome {
        std::optional<Result> value;
        std::exception_ptr failure;
    };
    std::optional<Outcome> outcome;
    QEventLoop loop;
    JobWorker<int, Outcome, std::monostate> worker(
        1, store_limit,
        [&work](std::monostate&, const int&, const pdf::RenderCancel&) -> std::optional<Outcome> {
            Outcome ended;
            try {
                ended.value = work();
            } catch (...) {  // out of memory too: carried to the caller
                ended.failure = std::current_exception();
            }
            return ended;
        },
        [&](const Outcome& ended) {
            outcome = ended;
            loop.quit();
        },
        nullptr);
    worker.want({1});
    loop.exec();
    if (outcome->failure) std::rethrow_exception(outcome->failure);
    return std::move(*outcome->value);
}

}  // namespace kakiro
