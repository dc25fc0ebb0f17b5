/*
 * Collects PDF drawing operators for one target, an existing page or a new appearance stream, and
 * writes them out at the end. The drawing methods take an anchor in page coordinates and offsets
 * along the shown page, map both to user space and append to a buffer, noting the fonts and images
 * they name. finish() then gives the page resources of its own and a new /Contents array, while
 * finish_appearance() wraps the buffer in a form XObject. Font objects, opening streams and glyph
 * codes live in the shared DocumentData, so writers on one document reuse them. The page object
 * stays unchanged until finish().
 */
#include "engine/pdf/page_writer.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/pdf/content_stream.h"
#include "engine/pdf/document.h"
#include "engine/fonts/embedded_face.h"
#include "engine/pdf/font_objects.h"
#include "engine/pdf/handles.h"
#include "engine/pdf/image_objects.h"
#include "engine/pdf/content_numbers.h"
#include "engine/pdf/own_content.h"

namespace kakiro::pdf {
namespace {

QByteArray number(double value) {
    QByteArray text;
    append_number(text, value);
    return text;
}

// Numbers separated by spaces.
void append_numbers(QByteArray& out, std::initializer_list<double> values) {
    bool first = true;
    for (const double value : values) {
        if (!first) out += ' ';
        append_number(out, value);
        first = false;
    }
}

// In the order a b c d e f that Tm and cm expect: where the x and y unit vectors go, then where
// the origin lands.
QByteArray matrix(fz_point x_axis, fz_point y_axis, fz_point origin) {
    QByteArray text;
    append_numbers(text, {x_axis.x, x_axis.y, y_axis.x, y_axis.y, origin.x, origin.y});
    return text;
}

// Helvetica takes single bytes; the Japanese font UTF-16BE. (The embedded
// font takes glyph numbers: see glyph_string.)
void append_hex_string(QByteArray& out, const QString& text, TextFont font) {
    static constexpr char HEX[] = "0123456789abcdef";
    // Counted per UTF-16 unit, so the buffer gets its exact size before the writing starts: "AB"
    // takes 2 + 2 * 2 = 6 bytes in Helvetica (4142 in its brackets) and 2 + 4 * 2 = 10 otherwise
    // (00410042).
    const qsizetype digits_per_unit = font == TextFont::Helvetica ? 2 : 4;
    const qsizetype start = out.size();
    out.resize(start + 2 + digits_per_unit * text.size());
    char* at = out.data() + start;
    const auto byte = [&at](unsigned value) {
        *at++ = HEX[(value >> 4) & 0xf];
        *at++ = HEX[value & 0xf];
    };
    *at++ = '<';
    for (const QChar unit : text) {
        if (font == TextFont::Helvetica) {
            // A unit above 255 has no single-byte form and comes out as a question mark; a
            // surrogate pair gives two of them.
            byte(unit.unicode() < 256 ? unit.unicode() : '?');
        } else {
            byte(unit.unicode() >> 8);
            byte(unit.unicode() & 0xff);
        }
    }
    *at = '>';
}

// The embedded font's two-byte codes for `text`, each glyph noted in the
// document (given the next code when it is new) for the font's subset,
// widths and /ToUnicode.
QByteArray glyph_string(DocumentData& document, const QString& text) {
    QByteArray hex;
    for (const char32_t c : text.toUcs4()) {
        const std::optional<unsigned> glyph = document.embedded_face->glyph(c);
        if (!glyph) throw PdfError("埋め込むフォントにない文字です");
        const unsigned next = unsigned(document.embedded_glyphs.size()) + 1;
        // try_emplace leaves a glyph already noted as it is, so it keeps its first code and the
        // character first seen with it. Codes count from 1 in order of first use: with two glyphs
        // noted, a new one gets 3, written 0003.
        const unsigned code = document.embedded_glyphs.try_emplace(*glyph, DocumentData::EmbeddedGlyph{next, c}).first->second.code;
        hex += QByteArray::number(code, 16).rightJustified(4, '0');
    }
    return '<' + hex + '>';
}

fz_point minus(fz_point a, fz_point b) {
    return fz_make_point(a.x - b.x, a.y - b.y);
}

fz_point point(double x, double y) {
    return fz_make_point(static_cast<float>(x), static_cast<float>(y));
}

// Names already used in one resource category of the page.
QSet<QByteArray> names_in(fz_context* ctx, pdf_obj* resources, pdf_obj* category) {
    QSet<QByteArray> names;
    pdf_obj* dict = call(ctx, pdf_dict_get, resources, category);
    // A category the page does not have counts as length 0 and gives an empty set.
    const int count = call(ctx, pdf_dict_len, dict);
    for (int i = 0; i < count; ++i) names.insert(call(ctx, pdf_to_name, call(ctx, pdf_dict_get_key, dict, i)));
    return names;
}

// Names made here are base, base1, base2...: the next try starts after the
// last one given, so naming n objects stays linear.
struct NameSpace {
    QSet<QByteArray> taken;
    int next = 0;

    QByteArray fresh(const QByteArray& base) {
        // With KkImg and KkImg1 taken, the first call tries both, returns KkImg2 and leaves `next`
        // at 3, where the following call starts. The counter serves all bases of one NameSpace, so
        // after KkHelv the Japanese font is tried as KkJapan1 even when KkJapan is free.
        QByteArray name = next == 0 ? base : base + QByteArray::number(next);
        while (taken.contains(name)) name = base + QByteArray::number(++next);
        ++next;
        taken.insert(name);
        return name;
    }
};

// A page-local copy of a dictionary (or a new one), so that adding our
// names never touches resources the page shares with others.
ObjHandle own_copy(const DocumentData& document, pdf_obj* dict) {
    fz_context* ctx = document.ctx();
    // The copy is shallow: the entries still refer to the same objects, and just the dictionary
    // around them is new. Anything that is not a dictionary, a missing entry included, is replaced
    // by an empty one.
    if (call(ctx, pdf_is_dict, dict)) return ObjHandle(document.doc.context(), call(ctx, pdf_copy_dict, dict));
    return ObjHandle(document.doc.context(), call(ctx, pdf_new_dict, document.doc.get(), 4));
}

// The stream of `saves` q's that opens a page's content before ours, one
// per document for each count: every page filled shares it.
pdf_obj* opening_stream(DocumentData& document, int saves) {
    auto known = document.opening_streams.find(saves);
    if (known == document.opening_streams.end())
        known = document.opening_streams.emplace(saves, add_content_stream(document, QByteArray("q\n").repeated(saves))).first;
    // Borrowed: the document's map keeps the reference, so the caller must not drop it.
    return known->second.get();
}

struct NamedObject {
    QByteArray name;
    // Borrowed as well, so the object has to stay alive until the resources are written.
    pdf_obj* object;
};

}  // namespace

struct PageWriter::State {
    std::shared_ptr<DocumentData> doc;
    std::shared_ptr<PageData> page;  // kept alive while we write on it; absent for a page not loaded
    ObjHandle target;                // the page object; absent for an appearance
    PageTransform transform{};
    NameSpace font_names;
    NameSpace xobject_names;
    // These names stay empty until this writer first uses the font, and fonts() lists just the
    // ones that are set.
    QByteArray helvetica_name;
    QByteArray japanese_name;
    QByteArray embedded_name;
    std::vector<NamedObject> images;  // each of the document's images once
    QByteArray underlay;  // drawn before our content: widgets' appearances flattened into the page
    QByteArray content;
    int dropped_images = 0;

    DocumentData& document() const { return *doc; }
    fz_context* ctx() const { return doc->ctx(); }

    // The shown page to user space, inverted once: every item written maps
    // its points through it.
    fz_matrix to_user = fz_identity;

    void set_transform(const PageTransform& t) {
        transform = t;
        to_user = fz_invert_matrix(t.ctm);
    }

    fz_point display_to_user_point(fz_point display) const { return fz_transform_point(display, to_user); }

    // The user-space image of a displacement along the shown page's axes
    // (as the difference of two points, so the numbers written stay as they were).
    fz_point user_vector(double dx, double dy) const {
        // Subtracting the image of (0, 0) removes the translation and leaves a direction. In an
        // appearance 50 high, (0, -1) maps to y 51 and the origin to y 50, so up on the shown page
        // is +1 in user space.
        return minus(display_to_user_point(point(dx, dy)), display_to_user_point(point(0, 0)));
    }

    // The anchor passes through user space so that it moves with the page when /Rotate turns it.
    // Callers add their offsets to the result, along the shown axes, which keeps text and shapes
    // upright for the reader.
    fz_point display_of(QPointF anchor) const {
        return fz_transform_point(page_to_user(transform, anchor.x(), anchor.y()), transform.ctm);
    }

    // Works on two levels: the font object is added once per document, its resource name chosen
    // once per writer. A later writer therefore reuses the object under a name that is free on its
    // own page.
    const QByteArray& font_name(TextFont font) {
        DocumentData& doc = document();
        if (font == TextFont::Helvetica) {
            if (!doc.helvetica) doc.helvetica = add_helvetica(doc);
            if (helvetica_name.isEmpty()) helvetica_name = font_names.fresh("KkHelv");
            return helvetica_name;
        }
        if (font == TextFont::Embedded) {
            if (!doc.embedded) {
                doc.embedded_face = EmbeddedFace::find();
                if (!doc.embedded_face) throw PdfError("埋め込むフォントがありません");
                // Reached only with a face in hand; when none is found, `embedded` stays unset and
                // the next use looks again.
                doc.embedded = add_embedded(doc, *doc.embedded_face);
            }
            if (embedded_name.isEmpty()) embedded_name = font_names.fresh("KkEmbed");
            return embedded_name;
        }
        if (!doc.japanese) doc.japanese = add_japanese(doc);
        if (japanese_name.isEmpty()) japanese_name = font_names.fresh("KkJapan");
        return japanese_name;
    }

    std::vector<NamedObject> fonts() const {
        std::vector<NamedObject> used;
        if (!helvetica_name.isEmpty()) used.push_back({helvetica_name, document().helvetica.get()});
        if (!japanese_name.isEmpty()) used.push_back({japanese_name, document().japanese.get()});
        if (!embedded_name.isEmpty()) used.push_back({embedded_name, document().embedded.get()});
        return used;
    }

    const QByteArray& image_name(pdf_obj* xobject) {
        // Compared by pointer, so drawing one XObject twice yields one name. The returned
        // reference points into the vector and holds only until another image is added.
        for (const NamedObject& image : images)
            if (image.object == xobject) return image.name;
        images.push_back({xobject_names.fresh("KkImg"), xobject});
        return images.back().name;
    }

    // resources[category] becomes a page-local copy holding `added` too.
    void add_resources(pdf_obj* resources, pdf_obj* category, const std::vector<NamedObject>& added) {
        // With nothing to add, the category stays shared instead of being copied.
        if (added.empty()) return;
        fz_context* c = ctx();
        ObjHandle dict = own_copy(document(), call(c, pdf_dict_get, resources, category));
        for (const NamedObject& entry : added) call(c, pdf_dict_puts, dict.get(), entry.name.constData(), entry.object);
        call(c, pdf_dict_put, resources, category, dict.get());
    }

    void write_resources() {
        fz_context* c = ctx();
        pdf_obj* page_obj = target.get();
        // A page may have its resources only through a parent node. The copy is put on the page
        // itself, where it takes precedence over the inherited dictionary, so it must carry all
        // the old entries as well.
        ObjHandle resources = own_copy(document(), call(c, pdf_dict_get_inheritable, page_obj, PDF_NAME(Resources)));
        add_resources(resources.get(), PDF_NAME(Font), fonts());
        add_resources(resources.get(), PDF_NAME(XObject), images);
        call(c, pdf_dict_put, page_obj, PDF_NAME(Resources), resources.get());
    }

    // /Contents becomes [q's, the page's own content..., EMC's + Q's + ours]:
    // as many q's, EMC's and Q's as the page's content needs to leave
    // nothing open.
    void write_contents() {
        fz_context* c = ctx();
        pdf_obj* page_obj = target.get();
        pdf_obj* resources = call(c, pdf_dict_get_inheritable, page_obj, PDF_NAME(Resources));
        const OwnContent own = own_content(document(), page_obj, resources);
        dropped_images = own.dropped_images;
        pdf_obj* open = opening_stream(document(), own.saves_before);
        // The closing operators come before our drawing, so that it starts from the state saved by
        // the opening q's. With one open mark and two restores this stream begins EMC, Q, Q, then
        // the underlay, then the content. The leading newline keeps EMC or Q from joining the last
        // token of the page's own content.
        const ObjHandle ours =
            add_content_stream(document(), '\n' + QByteArray("EMC\n").repeated(own.open_marks) +
                                               QByteArray("Q\n").repeated(own.restores_after) + underlay + content);
        ObjHandle contents(doc->doc.context(),
                           call(c, pdf_new_array, document().doc.get(), int(own.streams.size()) + 2));
        call(c, pdf_array_push, contents.get(), open);
        for (const ObjHandle& stream : own.streams) call(c, pdf_array_push, contents.get(), stream.get());
        call(c, pdf_array_push, contents.get(), ours.get());
        call(c, pdf_dict_put, page_obj, PDF_NAME(Contents), contents.get());
    }
};

PageWriter::PageWriter(const Page& page) : state_(std::make_unique<State>()) {
    state_->doc = page.data_->document;
    state_->page = page.data_;
    state_->set_transform(page_transform(*state_->page));
    // The handle in take_page_names drops a reference when the writer goes, so an extra one is
    // taken here and the page keeps its own.
    take_page_names(call(state_->ctx(), pdf_keep_obj, state_->page->pdf()->obj));
}

PageWriter::PageWriter(std::shared_ptr<DocumentData> document, pdf_obj* page_obj) : state_(std::make_unique<State>()) {
    state_->doc = std::move(document);
    fz_context* c = state_->ctx();
    PageTransform t{};
    call(c, pdf_page_obj_transform, page_obj, &t.box, &t.ctm);
    state_->set_transform(t);
    take_page_names(call(c, pdf_keep_obj, page_obj));
}

// No page object is set and no names count as taken, since an appearance starts with empty
// resources. Such a writer ends with finish_appearance(); finish() needs a target to write on.
PageWriter::PageWriter(std::shared_ptr<DocumentData> document, QSizeF size) : state_(std::make_unique<State>()) {
    state_->doc = std::move(document);
    const float w = float(size.width());
    const float h = float(size.height());
    // The box's own space, y up from its bottom-left corner, shown y down.
    state_->set_transform(PageTransform{fz_make_rect(0, 0, w, h), fz_make_matrix(1, 0, 0, -1, 0, h)});
}

PageWriter PageWriter::unloaded(const Document& document, int index) {
    const DocumentData& data = document.data();
    pdf_obj* page_obj = call(data.ctx(), pdf_lookup_page_obj, data.doc.get(), index);
    return PageWriter(document.data_, page_obj);
}

// Takes over the reference passed in. The names are read with inheritance, as the page's content
// sees them, so that a fresh name cannot replace a font or image already in use there.
void PageWriter::take_page_names(pdf_obj* page_obj) {
    fz_context* c = state_->ctx();
    state_->target = ObjHandle(state_->doc->doc.context(), page_obj);
    pdf_obj* resources = call(c, pdf_dict_get_inheritable, page_obj, PDF_NAME(Resources));
    state_->font_names.taken = names_in(c, resources, PDF_NAME(Font));
    state_->xobject_names.taken = names_in(c, resources, PDF_NAME(XObject));
}

// Defined here, where State is complete, because unique_ptr needs the full type to delete it.
PageWriter::~PageWriter() = default;
PageWriter::PageWriter(PageWriter&&) noexcept = default;
PageWriter& PageWriter::operator=(PageWriter&&) noexcept = default;

namespace {

QByteArray colour_operands(Rgb colour) {
    return number(colour.r) + ' ' + number(colour.g) + ' ' + number(colour.b);
}

}  // namespace

void PageWriter::add_text(QPointF anchor, QPointF offset, const QString& text, TextFont font, double size,
                          const TextInk& ink) {
    add_text_line(anchor, offset, {TextPiece{text, font, 0}}, size, ink);
}

void PageWriter::add_text_line(QPointF anchor, QPointF offset, const std::vector<TextPiece>& pieces, double size,
                               const TextInk& ink) {
    // With no pieces, not even an empty text object is written.
    if (pieces.empty()) return;
    State& s = *state_;
    const fz_point start = s.display_of(anchor);
    // Text space: x along the shown page's x axis, y up on the shown page.
    const fz_point x_axis = s.user_vector(1, 0);
    const fz_point y_axis = s.user_vector(0, -1);
    QByteArray& out = s.content;
    out += "q BT";
    for (size_t i = 0; i < pieces.size(); ++i) {
        const TextPiece& piece = pieces[i];
        const fz_point origin = s.display_to_user_point(point(start.x + offset.x() + piece.x, start.y + offset.y()));
        out += " /";
        // Has to come before glyph_string: the document's first use of the embedded font loads the
        // face that glyph_string reads.
        out += s.font_name(piece.font);
        // The operands, at most eleven numbers, written in one piece.
        std::array<char, 12 * NUMBER_ROOM> operands;
        // Written through a bare pointer, so the array must grow with any operand added: size 1,
        // stretch 1, matrix 6 and colour 3 make the eleven.
        char* at = operands.data();
        const auto put = [&at](std::string_view text) { at = std::copy(text.begin(), text.end(), at); };
        const auto numbers = [&at](std::initializer_list<double> values) {
            for (const double value : values) {
                *at++ = ' ';
                at = write_number(at, value);
            }
        };
        numbers({size});
        put(" Tf");
        // Tz takes a percentage, so a stretch of 0.8 is written as 80. It holds for the later
        // pieces too, until Q restores the old value.
        if (i == 0 && ink.stretch != 1) {
            numbers({ink.stretch * 100});
            put(" Tz");
        }
        // Tm sets an absolute position, so each piece stands at its own x whatever the width of
        // the text before it. On an unturned page with box 0 0 600 800, an anchor of (100, 50)
        // with no offset gives 1 0 0 1 100 750; with /Rotate 90 the matrix begins 0 1 -1 0
        // instead.
        numbers({x_axis.x, x_axis.y, y_axis.x, y_axis.y, origin.x, origin.y});
        put(" Tm");
        if (i == 0) {  // the ink holds for the whole line
            numbers({ink.colour.r, ink.colour.g, ink.colour.b});
            put(" rg");
        }
        put(" ");
        out.append(operands.data(), at - operands.data());
        if (piece.font == TextFont::Embedded)
            out += glyph_string(s.document(), piece.text);
        else
            append_hex_string(out, piece.text, piece.font);
        out += " Tj";
        if (piece.font == TextFont::Japanese) {
            for (const char32_t c : piece.text.toUcs4()) s.document().japanese_chars.insert(c);
        }
    }
    out += " ET Q\n";
}

void PageWriter::add_circle(QPointF anchor, QPointF centre, double radius, double width, Rgb colour) {
    add_ellipse(anchor, centre, radius, radius, width, colour);
}

void PageWriter::add_ellipse(QPointF anchor, QPointF centre, double rx, double ry, double width, Rgb colour) {
    State& s = *state_;
    // Four Bézier quarters, each control point this far out along the tangent.
    constexpr double KAPPA = 0.5522847498;
    const fz_point origin = s.display_of(anchor);
    const fz_point c = point(origin.x + centre.x(), origin.y + centre.y());
    // Each point is mapped on its own, so on a turned page the radii still run along the shown
    // axes.
    const auto at = [&](double dx, double dy) {
        const fz_point user = s.display_to_user_point(point(c.x + dx, c.y + dy));
        return number(user.x) + ' ' + number(user.y);
    };
    const double kx = rx * KAPPA;
    const double ky = ry * KAPPA;
    // Starts at the right end and passes the bottom, left and top of the shown ellipse. The last
    // curve ends where the path began, so S leaves no gap.
    s.content += "q " + number(width) + " w " + colour_operands(colour) + " RG " + at(rx, 0) + " m " + at(rx, ky) + ' ' +
                 at(kx, ry) + ' ' + at(0, ry) + " c " + at(-kx, ry) + ' ' + at(-rx, ky) + ' ' + at(-rx, 0) + " c " +
                 at(-rx, -ky) + ' ' + at(-kx, -ry) + ' ' + at(0, -ry) + " c " + at(kx, -ry) + ' ' + at(rx, -ky) + ' ' +
                 at(rx, 0) + " c S Q\n";
}

void PageWriter::add_ellipse_in(const QRectF& page_rect, double width, Rgb colour) {
    const fz_point a = state_->display_of(page_rect.topLeft());
    const fz_point b = state_->display_of(page_rect.bottomRight());
    // On a turned page the corners change places, hence std::abs for the radii but signed offsets
    // for the centre. With a box 800 high and /Rotate 90, page corners (10, 20) and (50, 100) are
    // shown at (780, 10) and (700, 50): centre offset (-40, 20), radii 40 and 20.
    add_ellipse(page_rect.topLeft(), QPointF((b.x - a.x) / 2, (b.y - a.y) / 2), std::abs(b.x - a.x) / 2, std::abs(b.y - a.y) / 2,
                width, colour);
}

void PageWriter::add_line(QPointF anchor, QPointF from, QPointF to, double width, Rgb colour) {
    State& s = *state_;
    const fz_point origin = s.display_of(anchor);
    // Both ends are offsets from the one anchor, not from each other.
    const auto at = [&](QPointF offset) {
        const fz_point user = s.display_to_user_point(point(origin.x + offset.x(), origin.y + offset.y()));
        return number(user.x) + ' ' + number(user.y);
    };
    s.content += "q " + number(width) + " w " + colour_operands(colour) + " RG " + at(from) + " m " + at(to) + " l S Q\n";
}

void PageWriter::add_rectangle(QPointF anchor, const QRectF& box, const std::optional<Rgb>& fill,
                               const std::optional<Rgb>& stroke, double width) {
    State& s = *state_;
    const fz_point origin = s.display_of(anchor);
    const auto at = [&](QPointF offset) {
        const fz_point user = s.display_to_user_point(point(origin.x + offset.x(), origin.y + offset.y()));
        return number(user.x) + ' ' + number(user.y);
    };
    const QByteArray path = at(box.topLeft()) + " m " + at(box.topRight()) + " l " + at(box.bottomRight()) + " l " +
                            at(box.bottomLeft()) + " l h ";
    // Filled first: the outline is centred on the edge, and a later fill would cover its inner
    // half.
    if (fill) s.content += "q " + colour_operands(*fill) + " rg " + path + "f Q\n";
    if (stroke && width > 0) s.content += "q " + number(width) + " w " + colour_operands(*stroke) + " RG " + path + "S Q\n";
}

void PageWriter::add_image(QPointF anchor, QSizeF box, const QByteArray& image_bytes) {
    State& s = *state_;
    const AddedImage& image = image_xobject(s.document(), image_bytes);
    const double pixels_w = image.width;
    const double pixels_h = image.height;

    // Fit into the box with the image's proportions, centred.
    const double scale = std::min(box.width() / pixels_w, box.height() / pixels_h);
    // An image of 400 by 200 pixels in a box of 100 by 100 gets the scale min(0.25, 0.5) = 0.25,
    // so it is drawn 100 by 50 with 25 free above and below.
    const double w = pixels_w * scale;
    const double h = pixels_h * scale;
    const fz_point corner = s.display_of(anchor);
    const double left = corner.x + (box.width() - w) / 2;
    const double top = corner.y + (box.height() - h) / 2;
    // The image's unit square: (0,0) its bottom-left, (0,1) its top-left.
    const fz_point bottom_left = s.display_to_user_point(point(left, top + h));
    const QByteArray cm = matrix(s.user_vector(w, 0), s.user_vector(0, -h), bottom_left);

    s.content += "q " + cm + " cm /" + s.image_name(image.xobject.get()) + " Do Q\n";
}

// The matrix is written as given, without the mapping from the shown page, so it must already lead
// to user space. The image list keeps just the pointer: the caller's XObject has to live until
// finish().
void PageWriter::add_underlay(pdf_obj* xobject, const std::array<double, 6>& matrix) {
    State& s = *state_;
    QByteArray cm;
    for (const double value : matrix) cm += number(value) + ' ';
    s.underlay += "q " + cm + "cm /" + s.image_name(xobject) + " Do Q\n";
}

pdf_obj* PageWriter::finish_appearance() {
    State& s = *state_;
    fz_context* c = s.ctx();
    ObjHandle resources(s.doc->doc.context(), call(c, pdf_new_dict, s.doc->doc.get(), 2));
    s.add_resources(resources.get(), PDF_NAME(Font), s.fonts());
    s.add_resources(resources.get(), PDF_NAME(XObject), s.images);
    ObjHandle stream = add_content_stream(s.document(), s.content);
    pdf_obj* dict = stream.get();
    call(c, pdf_dict_put, dict, PDF_NAME(Type), PDF_NAME(XObject));
    call(c, pdf_dict_put, dict, PDF_NAME(Subtype), PDF_NAME(Form));
    call(c, pdf_dict_put_rect, dict, PDF_NAME(BBox), s.transform.box);
    call(c, pdf_dict_put, dict, PDF_NAME(Resources), resources.get());
    s.content.clear();
    // `stream` drops its reference on return, so the result carries one of its own, which the
    // caller must release.
    return call(c, pdf_keep_obj, dict);
}

int PageWriter::finish() {
    // A writer that drew nothing leaves the page exactly as it was.
    if (state_->content.isEmpty() && state_->underlay.isEmpty()) return 0;
    // Resources go first: write_contents looks them up again on the page and so passes own_content
    // the page's own copy.
    state_->write_resources();
    state_->write_contents();
    // Cleared so that a second finish() with nothing added since does not draw the same items
    // twice.
    state_->content.clear();
    state_->underlay.clear();
    return state_->dropped_images;
}

}  // namespace kakiro::pdf
