#include "engine/pdf/page_copier.h"

#include <algorithm>
#include <map>

#include "engine/pdf/handles.h"

namespace kakiro::pdf {

struct PageCopier::State {
    Document document;
    // One graft map per source: resources shared by its pages are copied
    // once. Keyed by the owning pointer, which keeps the source alive, so a
    // document opened later can never take its address and its map.
    std::map<std::shared_ptr<const DocumentData>, GraftMapHandle> maps;
};

PageCopier::PageCopier() {
    const ContextPtr ctx = thread_context();
    auto data = std::make_shared<DocumentData>();
    data->doc = PdfDocumentHandle(ctx, call(ctx.get(), pdf_create_document));
    state_ = std::unique_ptr<State>(new State{Document(std::move(data)), {}});
}

PageCopier::~PageCopier() = default;

namespace {

// `crop`, a rectangle of the shown page, in the page's user space, within
// what the page shows; empty when the two do not meet.
fz_rect user_crop_box(const PageData& page, const Rect& crop) {
    const PageTransform t = page_transform(page);
    const fz_point a = display_to_user(t, fz_make_point(float(crop.x0), float(crop.y0)));
    const fz_point b = display_to_user(t, fz_make_point(float(crop.x1), float(crop.y1)));
    const fz_rect box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    return fz_intersect_rect(box, t.box);
}

}  // namespace

void PageCopier::append(const Document& source, int page_number, std::optional<int> rotation,
                        std::optional<Rect> crop) {
    const PdfDocumentHandle& target = state_->document.data().doc;
    const std::shared_ptr<const DocumentData> from = source.shared_data();
    fz_context* ctx = target.ctx();
    GraftMapHandle& map = state_->maps[from];
    if (!map) map = GraftMapHandle(target.context(), call(ctx, pdf_new_graft_map, target.get()));
    call(ctx, pdf_graft_mapped_page, map.get(), -1, from->doc.get(), page_number);
    if (!rotation && !crop) return;
    const int last = call(ctx, pdf_count_pages, target.get()) - 1;
    pdf_obj* page = call(ctx, pdf_lookup_page_obj, target.get(), last);
    if (rotation) call(ctx, pdf_dict_put_int, page, PDF_NAME(Rotate), static_cast<int64_t>(*rotation));
    if (!crop) return;
    const fz_rect box = user_crop_box(*source.page(page_number).data_, *crop);
    if (!fz_is_empty_rect(box)) call(ctx, pdf_dict_put_rect, page, PDF_NAME(CropBox), box);
}

int PageCopier::page_count() const {
    return state_->document.page_count();
}

void PageCopier::save(const QString& path) const {
    state_->document.save(path);
}

}  // namespace kakiro::pdf
