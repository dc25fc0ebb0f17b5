#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "engine/pdf/geometry.h"

namespace kakiro::pdf {

struct PageData;

// A word of the shown page with its box.
struct Word {
    Rect box;
    QString text;
};

// One character with the origin of its glyph on the baseline.
struct Glyph {
    QString text;
    QPointF origin;
    double size = 0;
};

// A run of characters of one font and size, in reading order.
struct TextSpan {
    QString text;
    double size = 0;
};

// Pixels of a rendered page: 8-bit rows `stride` bytes apart, RGB, or
// RGBA premultiplied by alpha when `alpha`.
struct RgbImage {
    int width = 0;
    int height = 0;
    int stride = 0;
    bool alpha = false;
    QByteArray pixels;
};

// A /Rotate value as MuPDF shows the page: the nearest quarter turn, in
// 0, 90, 180 or 270 (135 gives 180, -90 gives 270).
int normalised_rotation(int degrees);

// Lets another thread stop a page render in progress.
class RenderCancel {
public:
    RenderCancel();
    ~RenderCancel();
    RenderCancel(const RenderCancel&) = delete;
    RenderCancel& operator=(const RenderCancel&) = delete;

    // Safe from any thread; the render stops at MuPDF's next check.
    void cancel();
    bool cancelled() const;

private:
    friend class Page;
    struct Cookie;
    std::unique_ptr<Cookie> cookie_;
};

// One page of an open Document; keeps its document alive.
//
// Two coordinate systems meet here, both in points with y down:
// - page coordinates, what templates store: the visible box (CropBox)
//   before rotation, origin at its top-left corner;
// - the shown page, what MuPDF renders and the user sees: /Rotate
//   applied, origin at its top-left corner.
class Page {
public:
    // The shown page.
    Rect rect() const;
    // True when the page's crop box leaves less than a point of its media
    // box to show, either way (no overlap, or a box of no width or height):
    // MuPDF then shows a stand-in area, other viewers nothing.
    bool visible_area_empty() const;
    // The page's own /Rotate as MuPDF shows it: 0, 90, 180 or 270.
    int rotation() const;
    // The shown page rendered at `scale` pixels per point, as PNG bytes.
    QByteArray render_png(double scale, bool alpha) const;
    // The shown page turned clockwise by `extra_rotation` degrees (a
    // multiple of 90), rendered on white at `scale`, annotations included.
    // The document is not changed.
    RgbImage render_rgb(double scale, int extra_rotation) const;
    // The shown page at `scale`, transparent wherever nothing is drawn.
    RgbImage render_rgba(double scale) const;
    // The part `area` of the shown page rendered on white at `scale`
    // (pixels of the whole page at that scale, origin at its top-left
    // corner), handed to `look` while MuPDF's own pixels are alive (8-bit
    // RGB rows, `stride` bytes apart), so a caller that converts them
    // anyway spares a copy. Returns false, having called nothing, when
    // `cancel` stopped it first. Throws when `area` misses the page.
    bool render_area_to(double scale, const QRect& area, const RenderCancel* cancel,
                        const std::function<void(const unsigned char* rows, int width, int height, int stride)>& look) const;

    QPointF to_display(QPointF page_point) const;
    QPointF from_display(QPointF display_point) const;
    // The shown rectangle that covers a rectangle of page coordinates, and
    // the rectangle of page coordinates that a shown rectangle covers.
    Rect to_display(const Rect& page_rect) const;
    Rect from_display(const Rect& display_rect) const;

    // Text of the shown page, from MuPDF's structured text.
    std::vector<Word> words() const;
    std::vector<TextSpan> spans() const;
    std::vector<Glyph> glyphs() const;
    QString text() const;
    // The characters whose box touches `area` of the shown page.
    QString text_in(const Rect& area) const;

private:
    friend class Document;
    friend class PageWriter;
    friend class PageCopier;
    explicit Page(std::shared_ptr<PageData> data) : data_(std::move(data)) {}

    std::shared_ptr<PageData> data_;
};

}  // namespace kakiro::pdf
