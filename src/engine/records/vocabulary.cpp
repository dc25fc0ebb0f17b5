/*
 * Looks a field type code up in two label tables, the dialog's types before the shaped ones, and
 * falls back to "?" when neither holds it.
 */
#include "engine/records/vocabulary.h"

namespace kakiro {
namespace {

template <size_t N>
QString label_in(const std::array<Term, N>& types, const QString& code) {
    for (const Term& type : types) {
        if (code == QLatin1String(type.code)) return QString::fromUtf8(type.label);
    }
    return {};
}

}  // namespace

QString TYPE_LABEL(const QString& code) {
    QString label = label_in(FIELD_TYPES, code);
    if (label.isEmpty()) label = label_in(SHAPED_FIELD_TYPES, code);
    return label.isEmpty() ? QStringLiteral("?") : label;
}

}  // namespace kakiro
