/*
 * Makes typed page numbers plain text.
 */
#include "pdf_pages/typed_number.h"

namespace kakiro {

QString as_typed_number(const QString& typed) {
    // NFKC comes first: it turns "～" into "~", which the loop below then replaces.
    QString text = typed.normalized(QString::NormalizationForm_KC).trimmed();
    text.replace(QChar(0x3001), QLatin1Char(','));  // 、
    for (const QChar dash : {QChar('~'), QChar(0x301C), QChar(0x2212)}) text.replace(dash, QLatin1Char('-'));  // ~ 〜 −
    return text;
}

}  // namespace kakiro
