#include "engine/records/vocabulary.h"

namespace kakiro {

QString TYPE_LABEL(const QString& code) {
    for (const Term& type : FIELD_TYPES) {
        if (code == QLatin1String(type.code)) return QString::fromUtf8(type.label);
    }
    return QStringLiteral("?");
}

}  // namespace kakiro
