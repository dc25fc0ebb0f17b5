#pragma once

#include <QString>

#include <memory>
#include <optional>

#include "engine/pdf/document.h"
#include "engine/pdf/geometry.h"

namespace kakiro::pdf {

// Builds a new PDF from pages of open documents, in memory until saved.
class PageCopier {
public:
    PageCopier();
    ~PageCopier();
    PageCopier(const PageCopier&) = delete;
    PageCopier& operator=(const PageCopier&) = delete;

    // Appends a copy of page `page_number` of `source`; with a rotation,
    // the copy's /Rotate becomes it, else the copy keeps its own. With a
    // crop (a rectangle of the shown source page), the copy's /CropBox
    // shows only that part; nothing of the page is thrown away.
    void append(const Document& source, int page_number, std::optional<int> rotation,
                std::optional<Rect> crop = std::nullopt);
    int page_count() const;
    // Saves compactly; `path` is replaced only by a complete output.
    void save(const QString& path) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kakiro::pdf
