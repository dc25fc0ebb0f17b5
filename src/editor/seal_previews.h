#pragma once

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QSize>
#include <QString>

#include <optional>
#include <tuple>

#include "engine/records/field.h"

namespace kakiro {

// A seal preview: the image and the canvas size it covers (the image may
// have fewer pixels than that when the box is larger than the view).
struct SealImage {
    QImage image;
    QSizeF size;
};

// The stamp library as the editor knows it, and the seal previews rendered
// from it, kept per seal and pixel size until the library is read again.
class SealPreviews {
public:
    // Reads the library again and forgets every preview.
    void reload();
    // Reads the library the first time, or again when a field names a seal
    // it does not hold (one registered since, for example).
    void ensure(const std::vector<Field>& fields);
    bool loaded() const { return loaded_; }

    // The field's seal in its w x h box at `zoom`, rendered as filling
    // places it, at most `limit` pixels each way; absent when the seal is
    // not registered or its bytes are not an image.
    std::optional<SealImage> image(const Field& field, double zoom, QSize limit);

private:
    bool loaded_ = false;
    QMap<QString, QByteArray> stamps_data_;
    QMap<std::tuple<QString, int, int>, std::optional<QImage>> stamp_cache_;
};

}  // namespace kakiro
