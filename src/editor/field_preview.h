#pragma once

#include <QDate>
#include <QMap>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>

#include "engine/records/field.h"

namespace kakiro {

class EmbeddedFace;

namespace pdf {
class Document;
}

// The text the editor shows for a field, on the canvas and in the list.
// Each field's text is made once for its content (its version) and kept
// until the field changes, the sample changes or the day does, so hit
// tests, paints and pointer motions only look it up. Pickup texts come
// from the open sample, kept per page and source area.
class FieldPreviews {
public:
    // The sample to pick texts up from (null: none); forgets earlier texts.
    void set_document(const pdf::Document* doc);

    QString preview(const Field& field);
    // How wide its text is written, in points (in the embedded font when
    // there is one), kept as its text is.
    double width(const Field& field);

    // The font texts are measured and shown in: the embedded one when the
    // template embeds its font, else none (the fonts a plain fill writes).
    void set_embedded(const EmbeddedFace* face) { embedded_ = face; }
    const EmbeddedFace* embedded() const { return embedded_; }

private:
    QString made(const Field& field);
    QString pickup(const Field& field);

    const pdf::Document* doc_ = nullptr;
    const EmbeddedFace* embedded_ = nullptr;
    QMap<std::pair<int, std::array<double, 4>>, QString> pickups_;
    struct Made {
        QString text;
        std::optional<QDate> day;  // a date's: the day it was made on
        std::optional<double> width;
        const EmbeddedFace* measured_in = nullptr;
    };
    Made& made_for(const Field& field);
    std::unordered_map<std::uint64_t, Made> texts_;  // by field version
};

// A row of the field list: "[{type label}] {size}  {preview}".
QString list_row(const Field& field, const QString& preview);

}  // namespace kakiro
