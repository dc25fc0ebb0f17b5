#pragma once

#include <QString>

#include <stdexcept>

namespace kakiro {

// Where each template's "前回の続きから" numbering stands, per user: the
// store file ~/.kakiro_sequences.json, read and written under a lock
// (~/.kakiro_sequences.lock), so that two runs at once, in two windows or
// two kakiro-fill processes, never take the same number. A store that
// cannot be locked, read or written is never worked around: a number
// taken without it could be taken again, so the run must not write.

// Why the store cannot be used, in Japanese, naming the file and what to do.
class SequenceStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The path of the store file.
QString sequences_path();

// The place `key` would take next (0 when the template has none yet),
// having checked that the store can be locked, read and written; throws
// SequenceStoreError otherwise. Nothing of the store changes.
long long check_sequence_store(const QString& key);

// The place `key` would take next, read under the lock; nothing is
// written. Throws SequenceStoreError.
long long peek_sequence(const QString& key);

// Takes the next `count` places of `key` (a merge takes its rows' at
// once) and moves the store past them; gives the first. Throws
// SequenceStoreError.
long long reserve_sequence(const QString& key, long long count = 1);

// Gives the `count` places from `place` back when they are still the last
// ones taken (their files were not written), so the numbers written have
// no gap; throws SequenceStoreError.
void release_sequence(const QString& key, long long place, long long count = 1);

}  // namespace kakiro
