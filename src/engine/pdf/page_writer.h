#pragma once

#include <QByteArray>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <memory>

#include "engine/pdf/page.h"

namespace kakiro::pdf {

enum class TextFont {
    Helvetica,  // simple font, standard widths; ASCII text
    Japanese,   // MuPDF's Japanese CJK font, not embedded
    Embedded,   // the embedded Japanese Gothic (EmbeddedFace), cut down to what is written; every character must be in it
};

// Collects what we write on one page and puts it there on finish(). Our
// content goes after the page's own, which is wrapped in q/Q first so its
// graphics state cannot move ours; our resource names never clash with
// the page's. Positions are page coordinates; everything is placed along
// the axes of the shown page and reads upright on it, also on rotated pages.
class PageWriter {
public:
    explicit PageWriter(const Page& page);
    ~PageWriter();
    PageWriter(PageWriter&&) noexcept;
    PageWriter& operator=(PageWriter&&) noexcept;

    // One line of black text whose baseline starts `offset` points right
    // of `anchor` on the shown page.
    void add_text(QPointF anchor, double offset, const QString& text, TextFont font, double size);

    // An image file's bytes, fitted into the box of `box` points whose
    // top-left corner is `anchor`, proportions and transparency kept,
    // centred in the box.
    void add_image(QPointF anchor, QSizeF box, const QByteArray& image_bytes);

    // Writes the collected content into the page. Nothing is changed on the
    // page before this call. Returns how many of the page's inline images
    // were left out because their data was damaged (the page's content is
    // then written anew, and such an image would swallow what follows it).
    int finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kakiro::pdf
