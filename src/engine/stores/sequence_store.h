#pragma once

#include <QString>

namespace kakiro {

// Where each template's "前回の続きから" numbering stands, per user: the
// store file ~/.kakiro_sequences.json, read and written under a lock
// (~/.kakiro_sequences.lock), so that two runs at once, in two windows or
// two kakiro-fill processes, never take the same number.

// The path of the store file.
QString sequences_path();

// Takes the next place (0 when the template has none yet) of `key` and
// moves the store past it.
long long reserve_sequence(const QString& key);

// Gives `place` back when it is still the last one taken (its file was
// not written), so the numbers written have no gap.
void release_sequence(const QString& key, long long place);

}  // namespace kakiro
