#include "engine/pdf/document.h"

#include <QFile>

#include "engine/pdf/handles.h"

namespace kakiro::pdf {

Document Document::open(const QString& path) {
    ContextPtr ctx = thread_context();
    const QByteArray name = QFile::encodeName(path);
    pdf_document* raw = call(ctx.get(), pdf_open_document, name.constData());
    auto data = std::make_shared<DocumentData>();
    data->doc = PdfDocumentHandle(std::move(ctx), raw);
    return Document(std::move(data));
}

const DocumentData& Document::data() const {
    if (!data_) throw PdfError("文書は既に閉じられています");
    return *data_;
}

int Document::page_count() const {
    const PdfDocumentHandle& doc = data().doc;
    return call(doc.ctx(), pdf_count_pages, doc.get());
}

Page Document::page(int index) const {
    const PdfDocumentHandle& doc = data().doc;
    pdf_page* raw = call(doc.ctx(), pdf_load_page, doc.get(), index);
    auto page = std::make_shared<PageData>();
    page->document = data_;
    page->page = PageHandle(doc.context(), reinterpret_cast<fz_page*>(raw));
    return Page(std::move(page));
}

void Document::close() {
    data_.reset();
}

}  // namespace kakiro::pdf
