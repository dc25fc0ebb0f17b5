/*
 * Checks before a run that its sequence numbers fit, then gives each numbered file its place. take
 * comes before a file is filled and settle after it. Places come from the per-user store when a
 * template continues its numbering and no start is given, and otherwise from next_, which begins
 * at zero.
 */
#include "engine/batch/sequence_numbering.h"

#include <algorithm>

#include "engine/batch/template_set.h"
#include "engine/filling/sequence_number.h"
#include "engine/records/field.h"
#include "engine/records/template_file.h"
#include "engine/stores/sequence_store.h"

namespace kakiro::batch {
bool continues_numbering(const Json& tpl) {
    const std::vector<Field> fields = template_fields(tpl);
    return std::any_of(fields.begin(), fields.end(), [](const Field& field) {
        return field.is(FieldKind::Sequence) && field.sequence().continues;
    });
}

bool numbers_files(const Json& tpl) {
    const std::vector<Field> fields = template_fields(tpl);
    return std::any_of(fields.begin(), fields.end(),
                       [](const Field& field) { return field.is(FieldKind::Sequence); });
}

std::optional<QString> numbering_problem(const std::vector<Json>& templates, qsizetype count,
                                         std::optional<long long> start) {
    try {
        for (const Json& tpl : templates) {
            if (!numbers_files(tpl) || count < 1) continue;
            const long long first = continues_numbering(tpl) && !start ? check_sequence_store(display_name(tpl)) : 0;
            long long last = 0;
            // With first 41 and count 10 the last place is 50. The builtin reports an overflow,
            // where plain signed addition would be undefined.
            if (__builtin_add_overflow(first, count - 1, &last))
                throw SequenceRangeError("連番が扱える範囲（19 桁）を超えます");
            for (const Field& field : template_fields(tpl)) {
                if (!field.is(FieldKind::Sequence)) continue;
                // Called only for the exceptions they throw; the first and last places stand for
                // the whole run.
                sequence_number(field, start, first);
                sequence_number(field, start, last);
            }
        }
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

SequencePlace SequenceNumbering::take(const Json& tpl) {
    if (!numbers_files(tpl)) return {0, start_};
    // --start sets where this run begins, so the store is not consulted.
    if (continues_numbering(tpl) && !start_) return {reserve_sequence(display_name(tpl)), start_};
    const std::lock_guard lock(mutex_);
    // Reading does not advance the counter; settle does, for a written file. Two takes of one
    // template with no settle between them would get the same place. If place 4 is not written,
    // the next take gets 4 again.
    return {next_[display_name(tpl)], start_};
}

void SequenceNumbering::settle(const Json& tpl, const SequencePlace& place, bool written) {
    if (!numbers_files(tpl)) return;
    if (continues_numbering(tpl) && !start_) {
        try {
            // reserve_sequence has already taken the place, so a written file needs nothing here.
            if (!written) release_sequence(display_name(tpl), place.ordinal);
        } catch (const SequenceStoreError&) {
            // The place stays taken: the next run skips a number rather than repeat one.
        }
        return;
    }
    const std::lock_guard lock(mutex_);
    if (written) next_[display_name(tpl)] = place.ordinal + 1;
}

}  // namespace kakiro::batch
