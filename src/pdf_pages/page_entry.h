#pragma once

#include <QPixmap>
#include <QString>

#include "engine/pdf/document.h"

namespace kakiro {

// An opened PDF; page entries refer to it by its position.
struct Source {
    pdf::Document doc;
    QString path;
};

// One page of the working sequence.
struct PageEntry {
    int src = 0;
    int pno = 0;
    int rot = 0;              // extra clockwise rotation: 0, 90, 180 or 270
    QPixmap thumb;            // null until the next relayout renders it
    bool thumb_failed = false;  // rendering failed: drawn as a placeholder

    void drop_thumbnail() {
        thumb = QPixmap();
        thumb_failed = false;
    }

    // Turns the page by `deg` (a multiple of 90, either way); its thumbnail
    // is made anew at the next relayout.
    void turn(int deg) {
        rot = ((rot + deg) % 360 + 360) % 360;
        drop_thumbnail();
    }
};

}  // namespace kakiro
