#pragma once

// Internal to src/engine/pdf: what Document and Page hold.

#include <QByteArray>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "engine/pdf/context.h"

namespace kakiro {
class EmbeddedFace;
}

namespace kakiro::pdf {

// An image we added, with the file bytes it was made from.
struct AddedImage {
    QByteArray file_bytes;
    int width = 0;
    int height = 0;
    ObjHandle xobject;
};

struct OwnContent;

struct DocumentData {
    // The bytes the document was opened from, when it was (they outlive it).
    std::shared_ptr<const QByteArray> source;
    PdfDocumentHandle doc;
    // The fonts we write with, added once per document when first needed.
    ObjHandle helvetica;
    ObjHandle japanese;
    // What the Japanese font has written so far, for its /ToUnicode map.
    std::set<char32_t> japanese_chars;
    // The embedded font, once text is written with it, and the glyphs it has
    // written, by their number in the whole font: the code each was given
    // (from 1, in order of first use) and the character it stands for. The
    // font file is cut down to them, and its code-to-glyph map, widths and
    // /ToUnicode written, at save.
    struct EmbeddedGlyph {
        unsigned code;
        char32_t character;
    };
    ObjHandle embedded;
    const EmbeddedFace* embedded_face = nullptr;
    std::map<unsigned, EmbeddedGlyph> embedded_glyphs;
    // Each distinct image once, however many fields show it; a deque, so
    // adding one never moves the others.
    std::deque<AddedImage> images;
    // How a page's own content is to be followed, by the object numbers of
    // its streams: pages that share their content (the copies of a form in
    // one file) are looked at once.
    std::map<std::vector<int>, std::shared_ptr<const OwnContent>> own_contents;
    // The streams of q's that open pages' content before ours, by count.
    std::map<int, ObjHandle> opening_streams;

    fz_context* ctx() const { return doc.ctx(); }
};

// How a page maps PDF user space to the page as shown: `box` is the visible
// box in user space, `ctm` takes user space to the shown page (rotation
// applied, origin at its top-left, y down).
struct PageTransform {
    fz_rect box;
    fz_matrix ctm;
};

struct PageData {
    std::shared_ptr<DocumentData> document;
    PageHandle page;
    // Worked out on first use: a fill asks for it for every field, and
    // nothing we do to a loaded page moves its boxes or its turn.
    mutable std::optional<PageTransform> transform;

    fz_context* ctx() const { return page.ctx(); }
    pdf_page* pdf() const { return reinterpret_cast<pdf_page*>(page.get()); }
};

PageTransform page_transform(const PageData& page);

// Page coordinates (visible box before rotation, origin top-left, y down)
// to PDF user space, and the shown page to user space.
fz_point page_to_user(const PageTransform& t, double x, double y);
fz_point display_to_user(const PageTransform& t, fz_point display);

}  // namespace kakiro::pdf
