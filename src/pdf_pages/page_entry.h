#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <optional>

#include "engine/pdf/geometry.h"
#include "pdf_pages/source_file.h"

namespace kakiro {

// An opened PDF or picture, or a blank page made here; page entries refer
// to it by its position. The window's thread keeps no MuPDF document of it:
// workers open their own copies from `copy`.
struct Source {
    QString path;  // empty for a blank page
    SourceFile copy;
    int page_count = 0;

    bool is_blank() const { return path.isEmpty(); }
};

// One page of the working sequence.
struct PageEntry {
    int src = 0;
    int pno = 0;
    int rot = 0;  // extra clockwise rotation: 0, 90, 180 or 270
    // The part of the page that stays visible, in points of the page as
    // its file shows it (its own /Rotate applied, not `rot`); whole when empty.
    std::optional<pdf::Rect> crop = std::nullopt;
    // Which entry this is while the editor runs (0: none yet): the
    // sequence gives every entry its own, so the preview can follow a page
    // wherever it moves. A copy takes a new one.
    std::uint64_t id = 0;

    // Turns the page by `deg` (a multiple of 90, either way).
    void turn(int deg) { rot = ((rot + deg) % 360 + 360) % 360; }

    auto operator<=>(const PageEntry&) const = default;
};

}  // namespace kakiro
