/*
 * Maps points into a page's user space, with the page's box and matrix fetched once.
 */
#include "engine/pdf/handles.h"

namespace kakiro::pdf {

PageTransform page_transform(const PageData& page) {
    if (!page.transform) {
        PageTransform t{};
        call(page.ctx(), pdf_page_transform, page.pdf(), &t.box, &t.ctm);
        page.transform = t;
    }
    return *page.transform;
}

fz_point page_to_user(const PageTransform& t, double x, double y) {
    // User space runs y up: with y1 at 800, y 100 lands at 700.
    return fz_make_point(static_cast<float>(t.box.x0 + x), static_cast<float>(t.box.y1 - y));
}

fz_point display_to_user(const PageTransform& t, fz_point display) {
    return fz_transform_point(display, fz_invert_matrix(t.ctm));
}

}  // namespace kakiro::pdf
