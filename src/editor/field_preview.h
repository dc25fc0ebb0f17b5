#pragma once

#include <QMap>
#include <QString>

#include <array>
#include <utility>

#include "engine/records/field.h"

namespace kakiro {

class EmbeddedFace;

namespace pdf {
class Document;
}

// The text the editor shows for a field, on the canvas and in the list.
// Pickup texts come from the open sample; they are kept per page and
// source area until the sample changes, so hit tests on every pointer
// motion never read the page again.
class FieldPreviews {
public:
    // The sample to pick texts up from (null: none); forgets earlier texts.
    void set_document(const pdf::Document* doc);

    QString preview(const Field& field);

    // The font texts are measured and shown in: the embedded one when the
    // template embeds its font, else none (the fonts a plain fill writes).
    void set_embedded(const EmbeddedFace* face) { embedded_ = face; }
    const EmbeddedFace* embedded() const { return embedded_; }

private:
    QString pickup(const Field& field);

    const pdf::Document* doc_ = nullptr;
    const EmbeddedFace* embedded_ = nullptr;
    QMap<std::pair<int, std::array<double, 4>>, QString> pickups_;
};

// A row of the field list: "[{type label}] {size}  {preview}".
QString list_row(const Field& field, const QString& preview);

}  // namespace kakiro
