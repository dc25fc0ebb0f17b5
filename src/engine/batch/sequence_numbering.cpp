#include "engine/batch/sequence_numbering.h"

#include <algorithm>

#include "engine/batch/template_set.h"
#include "engine/records/field_record.h"
#include "engine/records/template_file.h"
#include "engine/stores/sequence_store.h"

namespace kakiro::batch {
namespace {

bool continues(const Json& tpl) {
    const Json fields = template_fields(tpl);
    return std::any_of(fields.begin(), fields.end(), [](const Json& field) {
        return field_type(field) == QLatin1String("sequence") && field_seq_continues(field);
    });
}

}  // namespace

bool numbers_files(const Json& tpl) {
    const Json fields = template_fields(tpl);
    return std::any_of(fields.begin(), fields.end(),
                       [](const Json& field) { return field_type(field) == QLatin1String("sequence"); });
}

SequencePlace SequenceNumbering::take(const Json& tpl) {
    if (!numbers_files(tpl)) return {0, start_};
    // --start sets where this run begins, so the store is not consulted.
    if (continues(tpl) && !start_) return {reserve_sequence(display_name(tpl)), start_};
    const std::lock_guard lock(mutex_);
    return {next_[display_name(tpl)], start_};
}

void SequenceNumbering::settle(const Json& tpl, const SequencePlace& place, bool written) {
    if (!numbers_files(tpl)) return;
    if (continues(tpl) && !start_) {
        if (!written) release_sequence(display_name(tpl), place.ordinal);
        return;
    }
    const std::lock_guard lock(mutex_);
    if (written) next_[display_name(tpl)] = place.ordinal + 1;
}

}  // namespace kakiro::batch
