#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/pdf/page.h"

struct pdf_obj;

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
class Document;
struct DocumentData;

class PageWriter {
public:
    explicit PageWriter(const Page& page);
    // A writer for page `index` of `document` that does not load the page
    // (loading a page of widgets rebuilds their appearances).
    static PageWriter unloaded(const Document& document, int index);
    ~PageWriter();
    PageWriter(PageWriter&&) noexcept;
    PageWriter& operator=(PageWriter&&) noexcept;

    // One line of text (black unless inked otherwise) whose baseline starts
    // `offset` points from `anchor` along the shown page (x right, y down).
    void add_text(QPointF anchor, QPointF offset, const QString& text, TextFont font, double size,
                  const TextInk& ink = {});
    // Pieces of one line in their fonts, each starting `x` points along the
    // line from `offset`, in one text object (add_text writes one piece
    // the same way).
    struct TextPiece {
        QString text;
        TextFont font = TextFont::Japanese;
        double x = 0;
    };
    void add_text_line(QPointF anchor, QPointF offset, const std::vector<TextPiece>& pieces, double size,
                       const TextInk& ink = {});

    // A circle's outline about the point `centre` points from `anchor` on
    // the shown page, `width` points wide.
    void add_circle(QPointF anchor, QPointF centre, double radius, double width, Rgb colour);
    // An ellipse's outline, `rx` across and `ry` down the shown page from its centre.
    void add_ellipse(QPointF anchor, QPointF centre, double rx, double ry, double width, Rgb colour);
    // An ellipse in a rectangle of page points (the page's own axes, as a
    // field's x and y), turned with the page.
    void add_ellipse_in(const QRectF& page_rect, double width, Rgb colour);
    // A straight line between two points given from `anchor` on the shown
    // page, `width` points wide.
    void add_line(QPointF anchor, QPointF from, QPointF to, double width, Rgb colour);

    // A rectangle given from `anchor` on the shown page, filled and/or
    // outlined `width` points wide.
    void add_rectangle(QPointF anchor, const QRectF& box, const std::optional<Rgb>& fill,
                       const std::optional<Rgb>& stroke, double width);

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
    friend class Form;
    // An appearance of `size` points (a widget's normal look), its shown
    // page the box, y down from its top-left corner.
    PageWriter(std::shared_ptr<DocumentData> document, QSizeF size);
    PageWriter(std::shared_ptr<DocumentData> document, pdf_obj* page_obj);
    void take_page_names(pdf_obj* page_obj);
    // A form XObject drawn with `matrix` (in the page's user space) before
    // everything else we write on the page.
    void add_underlay(pdf_obj* xobject, const std::array<double, 6>& matrix);
    // The appearance written, as a new form XObject (a reference the caller drops).
    pdf_obj* finish_appearance();

    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kakiro::pdf
