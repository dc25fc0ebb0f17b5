#pragma once

#include <QString>

#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/filling/page_filling.h"
#include "engine/records/json.h"

namespace kakiro::batch {

// Whether a template writes a sequence number (連番).
bool numbers_files(const Json& tpl);

// Whether one of its sequence fields says "前回の続きから".
bool continues_numbering(const Json& tpl);

// Why a run of `count` files cannot number them, found before it writes
// anything: the store of a template that continues its numbering cannot be
// locked, read or written, or a number the run would write leaves the
// 64-bit range or its field's width. Each template is checked as if it
// numbered all `count` files. `start`: kakiro-fill --start.
std::optional<QString> numbering_problem(const std::vector<Json>& templates, qsizetype count,
                                         std::optional<long long> start);

// The numbers of a run: each file a template numbers takes the next place
// in the run's order, and a file that writes nothing gives it back, so the
// numbers written have no gap. A template whose sequence field says
// "前回の続きから" takes its places from the per-user store, where the last
// run left off. Every member may be called from any thread.
class SequenceNumbering {
public:
    // `start`: the first number of every sequence field (kakiro-fill --start).
    explicit SequenceNumbering(std::optional<long long> start = std::nullopt) : start_(start) {}

    // Throws SequenceStoreError when the store cannot be used.
    SequencePlace take(const Json& tpl);
    // The file numbered at `place` ended, written or not. Never throws: a
    // place the store cannot take back leaves a gap, never a repeat.
    void settle(const Json& tpl, const SequencePlace& place, bool written);

private:
    std::optional<long long> start_;
    std::mutex mutex_;
    std::map<QString, long long> next_;  // by template, for those that start anew each run
};

}  // namespace kakiro::batch
