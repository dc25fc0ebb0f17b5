#pragma once

#include <QByteArray>

#include <memory>

#include "engine/pdf/geometry.h"

namespace kakiro::pdf {

struct PageData;

// One page of an open Document; keeps its document alive.
class Page {
public:
    // The page as it is shown: CropBox with /Rotate applied, origin top-left.
    Rect rect() const;
    // The page's own /Rotate, normalised to 0, 90, 180 or 270.
    int rotation() const;
    // The shown page rendered at `scale` pixels per point, as PNG bytes.
    QByteArray render_png(double scale, bool alpha) const;

private:
    friend class Document;
    explicit Page(std::shared_ptr<PageData> data) : data_(std::move(data)) {}

    std::shared_ptr<PageData> data_;
};

}  // namespace kakiro::pdf
