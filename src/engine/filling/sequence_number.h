#pragma once

#include <optional>
#include <stdexcept>

#include "engine/records/field.h"

namespace kakiro {

// A sequence number that cannot be written: outside the 64-bit range, or
// longer than the field's width. The message names the field.
class SequenceRangeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The number the sequence field `field` writes for the file at `ordinal`
// (0 for the first the numbering counts): the first number (`start`, or
// the field's own) plus `ordinal` steps. Throws SequenceRangeError rather
// than wrapping around or writing more digits than the width.
long long sequence_number(const Field& field, std::optional<long long> start, long long ordinal);

}  // namespace kakiro
