/*
 * Fixes one counting base for a merge's rows, taken from the template's first sequence field, a
 * given start or the store's place. row_numbers settles that base once; number and place then only
 * add a row's position to it.
 */
#include "engine/merge/row_numbers.h"

#include "engine/batch/sequence_numbering.h"
#include "engine/batch/template_set.h"
#include "engine/filling/sequence_number.h"
#include "engine/records/field.h"
#include "engine/records/template_file.h"
#include "engine/stores/sequence_store.h"

namespace kakiro::merge {
namespace {

std::optional<Field> first_sequence_field(const Json& tpl) {
    for (const Field& field : template_fields(tpl)) {
        if (field.is(FieldKind::Sequence)) return field;
    }
    return std::nullopt;
}

}  // namespace

RowNumbers::RowNumbers(const Json& tpl, std::optional<long long> start, long long first_place)
    : field_(first_sequence_field(tpl)), start_(start) {
    // A given start wins over continuing: `first_place` is then ignored and the key stays empty.
    if (!batch::continues_numbering(tpl) || start) return;
    first_place_ = first_place;
    store_key_ = batch::display_name(tpl);
}

long long RowNumbers::number(long long position) const {
    // Without a field `start_` has no effect: position 0 gives 1.
    if (!field_) return position + 1LL;
    // With first_place_ 40, position 2 asks for place 42.
    return sequence_number(*field_, start_, first_place_ + position);
}

SequencePlace RowNumbers::place(long long position) const {
    return {first_place_ + position, start_};
}

RowNumbers row_numbers(const Json* tpl, std::optional<long long> start, bool for_run) {
    if (!tpl) return {};
    // Returns before the store is checked or peeked at, so its errors cannot stop a merge that
    // does not continue it.
    if (!batch::continues_numbering(*tpl) || start) return RowNumbers(*tpl, start, 0);
    const QString key = batch::display_name(*tpl);
    return RowNumbers(*tpl, start, for_run ? check_sequence_store(key) : peek_sequence(key));
}

}  // namespace kakiro::merge
