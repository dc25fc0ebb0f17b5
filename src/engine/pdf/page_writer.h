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

// A colour as PDF gives it, each part from 0 to 1.
struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

// How a text is inked: its colour, and how wide its characters are set
// (1: as the font draws them; 0.8: condensed to four fifths).
struct TextInk {
    Rgb colour;
    double stretch = 1;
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

    // One line of text (black unless inked otherwise) whose baseline starts
    // `offset` points from `anchor` along the shown page (x right, y down).
    void add_text(QPointF anchor, QPointF offset, const QString& text, TextFont font, double size,
                  const TextInk& ink = {});

    // A circle's outline about the point `centre` points from `anchor` on
    // the shown page, `width` points wide.
    void add_circle(QPointF anchor, QPointF centre, double radius, double width, Rgb colour);
    // A straight line between two points given from `anchor` on the shown
    // page, `width` points wide.
    void add_line(QPointF anchor, QPointF from, QPointF to, double width, Rgb colour);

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
