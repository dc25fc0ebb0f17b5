#include "engine/pdf/page_copier.h"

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

void PageCopier::append(const Document& source, int page_number, std::optional<int> rotation) {
    const PdfDocumentHandle& target = state_->document.data().doc;
    const std::shared_ptr<const DocumentData> from = source.shared_data();
    fz_context* ctx = target.ctx();
    GraftMapHandle& map = state_->maps[from];
    if (!map) map = GraftMapHandle(target.context(), call(ctx, pdf_new_graft_map, target.get()));
    call(ctx, pdf_graft_mapped_page, map.get(), -1, from->doc.get(), page_number);
    if (!rotation) return;
    const int last = call(ctx, pdf_count_pages, target.get()) - 1;
    pdf_obj* page = call(ctx, pdf_lookup_page_obj, target.get(), last);
    call(ctx, pdf_dict_put_int, page, PDF_NAME(Rotate), static_cast<int64_t>(*rotation));
}

int PageCopier::page_count() const {
    return state_->document.page_count();
}

void PageCopier::save(const QString& path) const {
    state_->document.save(path);
}

}  // namespace kakiro::pdf
