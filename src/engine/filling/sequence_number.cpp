/*
 * Computes a file's sequence number by checked arithmetic and throws, naming the field, when the
 * result overflows or has too many digits.
 */
#include "engine/filling/sequence_number.h"

#include <QString>

#include "engine/records/field.h"

namespace kakiro {
namespace {

int digits(long long number) {
    // Negating in unsigned arithmetic gives even the smallest long long a magnitude, which signed
    // negation cannot represent.
    unsigned long long magnitude = number < 0 ? 0ULL - static_cast<unsigned long long>(number) : number;
    int count = 1;
    while (magnitude >= 10) {
        magnitude /= 10;
        ++count;
    }
    return count;
}

[[noreturn]] void refuse(const Field& field, const QString& why) {
    throw SequenceRangeError(QStringLiteral("%1（%2）").arg(why, field.title()).toStdString());
}

}  // namespace

long long sequence_number(const Field& field, std::optional<long long> start, long long ordinal) {
    long long offset = 0;
    long long number = 0;
    if (__builtin_mul_overflow(field.sequence().step, ordinal, &offset) ||
        __builtin_add_overflow(start.value_or(field.sequence().start), offset, &number))
        refuse(field, QStringLiteral("連番が扱える範囲（19 桁）を超えます。開始番号か増分を見直してください"));
    const int width = field.sequence().width;
    // Only digits count, not the minus sign: with a width of 3, -999 passes and 1000 is refused.
    if (digits(number) > width)
        refuse(field, QStringLiteral("連番 %1 が桁数（%2 桁）を超えます。桁数を増やすか開始番号を見直してください").arg(number).arg(width));
    return number;
}

}  // namespace kakiro
