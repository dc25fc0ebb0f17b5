/*
 * Computes a sequence field's number as first number plus step times ordinal, then checks it
 * against the field's width. Both failures leave through refuse, which throws, so a returned
 * number passed both checks.
 */
#include "engine/filling/sequence_number.h"

#include <QString>

#include "engine/records/field_record.h"

namespace kakiro {
namespace {

int digits(long long number) {
    // Negating as unsigned keeps the lowest long long representable, as its magnitude exceeds the
    // signed maximum.
    unsigned long long magnitude = number < 0 ? 0ULL - static_cast<unsigned long long>(number) : number;
    int count = 1;
    while (magnitude >= 10) {
        magnitude /= 10;
        ++count;
    }
    return count;
}

[[noreturn]] void refuse(const Json& field, const QString& why) {
    throw SequenceRangeError(QStringLiteral("%1（%2）").arg(why, field_title(field)).toStdString());
}

}  // namespace

long long sequence_number(const Json& field, std::optional<long long> start, long long ordinal) {
    long long offset = 0;
    long long number = 0;
    // Each builtin returns true on overflow; the product is checked before the sum.
    if (__builtin_mul_overflow(field_seq_step(field), ordinal, &offset) ||
        __builtin_add_overflow(start.value_or(field_seq_start(field)), offset, &number))
        refuse(field, QStringLiteral("連番が扱える範囲（19 桁）を超えます。開始番号か増分を見直してください"));
    const int width = field_seq_width(field);
    // The sign is not counted: -999 fits width 3, 1000 does not.
    if (digits(number) > width)
        refuse(field, QStringLiteral("連番 %1 が桁数（%2 桁）を超えます。桁数を増やすか開始番号を見直してください").arg(number).arg(width));
    return number;
}

}  // namespace kakiro
