#include "engine/pdf/document.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <set>

#include "engine/atomic_file.h"
#include "engine/io_error.h"
#include "engine/pdf/font_objects.h"
#include "engine/pdf/handles.h"
#include "engine/pdf/thread_store.h"
#include "engine/pdf/page_tree.h"
#include "engine/pdf/picture_orientation.h"
#include "engine/pdf/picture_placement.h"
#include "engine/pdf/picture_resolution.h"

namespace kakiro::pdf {
namespace {

constexpr int MAX_OBJECTS_TO_MERGE = 200;

using StreamHandle = Handle<fz_stream, fz_drop_stream>;

// What the page tree lists, as MuPDF looks pages up in it, without
// loading a page (which would also rebuild every widget's appearance): how
// many entries are page dictionaries, and whether two are one object.
struct TreeCheck {
    int pages = 0;
    bool repeated = false;
};

TreeCheck check_tree(const PdfDocumentHandle& doc) {
    fz_context* ctx = doc.ctx();
    const int count = call(ctx, pdf_count_pages, doc.get());
    // With the tree's map each look-up is direct; a tree too broken for the
    // map is walked for each page instead.
    bool mapped = false;
    try {
        call(ctx, pdf_load_page_tree, doc.get());
        mapped = true;
    } catch (const PdfError&) {
    }
    TreeCheck check;
    std::set<int> objects;
    for (int i = 0; i < count; ++i) {
        try {
            pdf_obj* page = call(ctx, pdf_lookup_page_obj, doc.get(), i);
            if (!pdf_is_dict(ctx, page)) continue;
            ++check.pages;
            // The tree's map holds the page dictionaries themselves.
            const int number = pdf_is_indirect(ctx, page) ? pdf_to_num(ctx, page) : pdf_obj_parent_num(ctx, page);
            if (number > 0 && !objects.insert(number).second) check.repeated = true;
        } catch (const PdfError&) {
            // Not a page: not counted.
        }
    }
    if (mapped) pdf_drop_page_tree(ctx, doc.get());
    return check;
}

// Written bytes as MuPDF reads them back: that they parse, and their tree.
TreeCheck read_back(const ContextPtr& ctx, const BufferHandle& bytes) {
    fz_context* c = ctx.get();
    try {
        const StreamHandle stream(ctx, call(c, fz_open_buffer, bytes.get()));
        const PdfDocumentHandle doc(ctx, call(c, pdf_open_document_with_stream, stream.get()));
        return check_tree(doc);
    } catch (const PdfError&) {
        return {};
    }
}

// Level 3 also merges duplicate objects, comparing every object with every
// other: seconds at tens of thousands of objects, minutes beyond, half the
// fill's time at 1,500 (a fillable form of 700 widgets) for 130 bytes
// saved, and a third of it at 250 (a form of 104 widgets) for none. A
// plain form is far smaller; a larger file keeps level 2's collection.
int garbage_level(const PdfDocumentHandle& doc) {
    return call(doc.ctx(), pdf_xref_len, doc.get()) <= MAX_OBJECTS_TO_MERGE ? 3 : 2;
}

BufferHandle write_bytes(const PdfDocumentHandle& doc, int garbage) {
    fz_context* ctx = doc.ctx();
    pdf_write_options options = pdf_default_write_options;
    options.do_garbage = garbage;
    options.do_compress = 1;
    // A file opened without a password is written without encryption: MuPDF
    // cannot keep the original's while renumbering, and re-encrypting needs
    // the owner password, which we do not have.
    options.do_encrypt = PDF_ENCRYPT_NONE;
    // The input's /ID stays, so the same input and template give the same bytes.
    options.dont_regenerate_id = 1;
    // About as large as the file read: a buffer grown from small copies a
    // scan's megabytes several times over.
    const size_t expected = static_cast<size_t>(std::max<int64_t>(doc.get()->file_size, 0)) + 64 * 1024;
    BufferHandle bytes(doc.context(), call(ctx, fz_new_buffer, expected));
    OutputHandle out(doc.context(), call(ctx, fz_new_output_with_buffer, bytes.get()));
    call(ctx, pdf_write_document, doc.get(), out.get(), static_cast<const pdf_write_options*>(&options));
    call(ctx, fz_close_output, out.get());
    return bytes;
}

// A file up to this size (a form) is read whole and parsed from memory: a
// fill reads each object it needs with a seek and a read otherwise, which
// costs more than the rest of filling a small form. A larger file (a scan)
// is read as MuPDF needs it: whole, it fills slower.
constexpr qint64 READ_WHOLE_UP_TO = qint64(MB);

PdfDocumentHandle open_pdf(const ContextPtr& ctx, const QString& path, const QByteArray& name) {
    fz_context* c = ctx.get();
    QFile file(path);
    if (file.size() > READ_WHOLE_UP_TO || !file.open(QIODevice::ReadOnly))
        return PdfDocumentHandle(ctx, call(c, pdf_open_document, name.constData()));
    // Read straight into MuPDF's buffer: the file is copied once.
    const BufferHandle buffer(ctx, call(c, fz_new_buffer, static_cast<size_t>(std::max<qint64>(file.size(), 1))));
    const qint64 read = file.read(reinterpret_cast<char*>(buffer.get()->data), file.size());
    if (read < 0) return PdfDocumentHandle(ctx, call(c, pdf_open_document, name.constData()));
    buffer.get()->len = static_cast<size_t>(read);
    const StreamHandle stream(ctx, call(c, fz_open_buffer, buffer.get()));
    return PdfDocumentHandle(ctx, call(c, pdf_open_document_with_stream, stream.get()));
}

}  // namespace

namespace {

// Opens by `open`, with its problems said as Document::open says them.
template <typename Open>
std::shared_ptr<DocumentData> opened(const ContextPtr& ctx, std::shared_ptr<DocumentData> data, Open&& open) {
    try {
        data->doc = open();
    } catch (const PdfError& e) {
        throw PdfError(QStringLiteral("PDF ファイルではないか、壊れています（%1）").arg(QString::fromUtf8(e.what())).toStdString());
    }
    // MuPDF has tried the empty password already: what is left needs one.
    if (call(ctx.get(), pdf_needs_password, data->doc.get())) throw PasswordRequired();
    return data;
}

}  // namespace

Document Document::open(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // The system's reason (missing, no permission) before MuPDF's own.
    std::FILE* probe = std::fopen(name.constData(), "rb");
    if (!probe) throw PdfError(describe_errno(errno).toStdString());
    std::fclose(probe);
    ContextPtr ctx = thread_context();
    return Document(opened(ctx, std::make_shared<DocumentData>(), [&] { return open_pdf(ctx, path, name); }));
}

Document Document::open_bytes(std::shared_ptr<const QByteArray> bytes) {
    ContextPtr ctx = thread_context();
    auto data = std::make_shared<DocumentData>();
    data->source = std::move(bytes);
    const QByteArray& source = *data->source;
    return Document(opened(ctx, std::move(data), [&] {
        fz_context* c = ctx.get();
        // MuPDF reads the kept bytes in place: each open copies nothing.
        const BufferHandle buffer(ctx, call(c, fz_new_buffer_from_shared_data, reinterpret_cast<const unsigned char*>(source.constData()),
                                            static_cast<size_t>(source.size())));
        const StreamHandle stream(ctx, call(c, fz_open_buffer, buffer.get()));
        return PdfDocumentHandle(ctx, call(c, pdf_open_document_with_stream, stream.get()));
    }));
}

Document Document::blank(double width, double height) {
    ContextPtr ctx = thread_context();
    fz_context* c = ctx.get();
    auto data = std::make_shared<DocumentData>();
    data->doc = PdfDocumentHandle(ctx, call(c, pdf_create_document));
    pdf_document* doc = data->doc.get();
    const fz_rect box{0, 0, static_cast<float>(width), static_cast<float>(height)};
    const BufferHandle contents(ctx, call(c, fz_new_buffer, static_cast<size_t>(0)));
    const ObjHandle page(ctx, call(c, pdf_add_page, doc, box, 0, static_cast<pdf_obj*>(nullptr), contents.get()));
    call(c, pdf_insert_page, doc, -1, page.get());
    return Document(std::move(data));
}

Document Document::picture(const QString& path, bool fit_a4, bool* without_resolution) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw PdfError(describe_errno(ENOENT).toStdString());
    const QByteArray bytes = file.readAll();
    ContextPtr ctx = thread_context();
    fz_context* c = ctx.get();
    const BufferHandle buffer(ctx, call(c, fz_new_buffer_from_copied_data, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                        static_cast<size_t>(bytes.size())));
    ImageHandle image;
    try {
        image = ImageHandle(ctx, call(c, fz_new_image_from_buffer, buffer.get()));
    } catch (const PdfError& e) {
        throw PdfError(QStringLiteral("画像として読めません（%1）").arg(QString::fromUtf8(e.what())).toStdString());
    }
    fz_image* picture = image.get();
    const bool unknown = picture->xres <= 0 || picture->yres <= 0 || !declares_resolution(bytes);
    if (without_resolution) *without_resolution = unknown;
    const double xres = unknown ? 72 : picture->xres;
    const double yres = unknown ? 72 : picture->yres;
    const PicturePlacement placement =
        place_picture(picture->w, picture->h, xres, yres, call(c, fz_image_orientation, picture), fit_a4);
    auto data = std::make_shared<DocumentData>();
    data->doc = PdfDocumentHandle(ctx, call(c, pdf_create_document));
    pdf_document* doc = data->doc.get();
    const ObjHandle xobject(ctx, call(c, pdf_add_image, doc, picture));
    const ObjHandle resources(ctx, call(c, pdf_new_dict, doc, 1));
    pdf_obj* xobjects = call(c, pdf_dict_put_dict, resources.get(), PDF_NAME(XObject), 1);
    call(c, pdf_dict_puts, xobjects, "Im0", xobject.get());
    // MuPDF's own fz_image_orientation_matrix turns quarters the wrong way.
    const UnitTransform& t = placement.transform;
    const fz_matrix placed{float(t.a), float(t.b), float(t.c), float(t.d), float(t.e), float(t.f)};
    const QByteArray content = QStringLiteral("q %1 %2 %3 %4 %5 %6 cm /Im0 Do Q\n")
                                   .arg(placed.a).arg(placed.b).arg(placed.c).arg(placed.d).arg(placed.e).arg(placed.f)
                                   .toLatin1();
    const BufferHandle contents(ctx, call(c, fz_new_buffer_from_copied_data,
                                          reinterpret_cast<const unsigned char*>(content.constData()),
                                          static_cast<size_t>(content.size())));
    const fz_rect box{0, 0, float(placement.page_width), float(placement.page_height)};
    const ObjHandle page_obj(ctx, call(c, pdf_add_page, doc, box, 0, resources.get(), contents.get()));
    call(c, pdf_insert_page, doc, -1, page_obj.get());
    return Document(std::move(data));
}

std::shared_ptr<const DocumentData> Document::shared_data() const {
    if (!data_) throw PdfError("文書は既に閉じられています");
    return data_;
}

const DocumentData& Document::data() const {
    return *shared_data();
}

LoadedPages Document::load_pages() const {
    return load_pages([](int) { return PageLoad::Whole; });
}

LoadedPages Document::load_pages(const std::function<PageLoad(int)>& how) const {
    LoadedPages loaded;
    const int count = page_count();
    loaded.pages.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        try {
            if (const PageLoad load = how(i); load != PageLoad::Skip)
                loaded.pages.emplace_back(page(i, load));
            else if (page_object_exists(i))
                loaded.pages.emplace_back(std::nullopt);
            else
                throw PdfError("ページのオブジェクトがありません");
        } catch (const PdfError&) {
            loaded.pages.emplace_back(std::nullopt);
            loaded.unreadable << i;
        }
    }
    return loaded;
}

bool Document::page_object_exists(int index) const {
    const PdfDocumentHandle& doc = data().doc;
    return pdf_is_dict(doc.ctx(), call(doc.ctx(), pdf_lookup_page_obj, doc.get(), index));
}

QList<int> Document::unreadable_pages() const {
    return load_pages().unreadable;
}

int Document::separate_repeated_pages() const {
    return pdf::separate_repeated_pages(data().doc);
}

int Document::page_count() const {
    const PdfDocumentHandle& doc = data().doc;
    return call(doc.ctx(), pdf_count_pages, doc.get());
}

namespace {
std::atomic<long> loads{0};
}  // namespace

long pages_loaded() {
    return loads;
}

namespace {

// Loads page `index` with its /Annots out of MuPDF's sight, then puts them
// back in the page's dictionary. Plain C data only: MuPDF's errors unwind
// through it.
pdf_page* load_without_annotations(fz_context* ctx, pdf_document* doc, int index) {
    pdf_obj* page_obj = pdf_lookup_page_obj(ctx, doc, index);
    pdf_obj* annots = pdf_keep_obj(ctx, pdf_dict_get(ctx, page_obj, PDF_NAME(Annots)));
    pdf_page* page = nullptr;
    fz_var(page);
    fz_try(ctx) {
        if (annots) pdf_dict_del(ctx, page_obj, PDF_NAME(Annots));
        page = pdf_load_page(ctx, doc, index);
    }
    fz_always(ctx) {
        if (annots) pdf_dict_put(ctx, page_obj, PDF_NAME(Annots), annots);
        pdf_drop_obj(ctx, annots);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return page;
}

}  // namespace

Page Document::page(int index, PageLoad load) const {
    const PdfDocumentHandle& doc = data().doc;
    const auto unreadable = [&](const QString& detail) {
        return PdfError(QStringLiteral("%1 ページ目を読めません（%2）").arg(index + 1).arg(detail).toStdString());
    };
    pdf_page* raw = nullptr;
    try {
        ++loads;
        raw = load == PageLoad::WithoutAnnotations ? call(doc.ctx(), load_without_annotations, doc.get(), index)
                                                   : call(doc.ctx(), pdf_load_page, doc.get(), index);
    } catch (const PdfError& e) {
        throw unreadable(QString::fromUtf8(e.what()));
    }
    auto page = std::make_shared<PageData>();
    page->document = data_;
    page->page = PageHandle(doc.context(), reinterpret_cast<fz_page*>(raw));
    // MuPDF loads a page tree entry that leads nowhere as an empty page.
    if (!pdf_is_dict(doc.ctx(), raw->obj)) throw unreadable(QStringLiteral("ページのオブジェクトがありません"));
    return Page(std::move(page));
}

void Document::save(const QString& path) const {
    const PdfDocumentHandle& doc = data().doc;
    fz_context* ctx = doc.ctx();
    // Once for the whole file, however many pages were written on.
    if (data_->japanese) update_japanese_to_unicode(*data_);
    if (data_->embedded) finish_embedded(*data_);
    drop_missing_kids(doc);
    const int garbage = garbage_level(doc);
    // Pages MuPDF cannot look up in the tree are not written, as before.
    const int expected = check_tree(doc).pages;
    BufferHandle bytes = write_bytes(doc, garbage);
    TreeCheck written = read_back(doc.context(), bytes);
    // MuPDF's merge of duplicates also merges equal page dictionaries (a
    // page and its copy), in the document in memory too, which then lists
    // one page twice: the pages get objects of their own again, and are
    // written without the merge.
    if (written.repeated && garbage > 2) {
        pdf::separate_repeated_pages(doc);
        bytes = write_bytes(doc, 2);
        written = read_back(doc.context(), bytes);
    }
    unsigned char* data = nullptr;
    const size_t size = fz_buffer_storage(ctx, bytes.get(), &data);
    // Nothing is written that reads back with fewer pages than it holds.
    if (written.pages < expected)
        throw PdfError(QStringLiteral("%1 を保存できません: 書き出した PDF を読み直せませんでした（%2 ページのうち %3 ページ）")
                           .arg(path)
                           .arg(expected)
                           .arg(written.pages)
                           .toStdString());
    const QString failure =
        write_file_atomically(path, QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
                              AtLink::ReplaceLink);
    if (!failure.isEmpty())
        throw PdfError(QStringLiteral("%1 を保存できません: %2").arg(path, failure).toStdString());
}

void Document::close() {
    data_.reset();
}

}  // namespace kakiro::pdf
