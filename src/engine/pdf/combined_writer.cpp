#include "engine/pdf/combined_writer.h"

#include <QFile>

#include <algorithm>

#include <optional>
#include <unordered_set>
#include <vector>

#include "engine/atomic_file.h"
#include "engine/pdf/deflate.h"
#include "engine/pdf/document.h"
#include "engine/pdf/font_objects.h"
#include "engine/pdf/handles.h"
#include "engine/pdf/outline.h"
#include "engine/pdf/own_content.h"
#include "engine/pdf/page_tree.h"

namespace kakiro::pdf {
namespace {

// Pages under one node of the written page tree.
constexpr int PAGES_PER_NODE = 64;
// Written bytes are handed to the file in pieces of about this size.
constexpr qsizetype FLUSH_AT = 1 << 20;
// A stream shorter than this is not worth deflating.
constexpr qsizetype SMALLEST_DEFLATED = 64;

// Calls `on_ref` with every indirect reference inside `obj`, looking
// through direct arrays and dictionaries but not through references. A
// dictionary's entries under `skipped` keys are passed to `on_skipped`.
template <typename OnRef, typename OnSkipped>
void each_reference(fz_context* ctx, pdf_obj* obj, OnRef on_ref, OnSkipped on_skipped,
                    std::initializer_list<pdf_obj*> skipped = {}) {
    if (pdf_is_indirect(ctx, obj)) return on_ref(obj);
    if (pdf_is_array(ctx, obj)) {
        for (int i = 0, n = pdf_array_len(ctx, obj); i < n; ++i)
            each_reference(ctx, pdf_array_get(ctx, obj, i), on_ref, on_skipped);
        return;
    }
    if (!pdf_is_dict(ctx, obj)) return;
    for (int i = 0, n = pdf_dict_len(ctx, obj); i < n; ++i) {
        pdf_obj* key = pdf_dict_get_key(ctx, obj, i);
        pdf_obj* value = pdf_dict_get_val(ctx, obj, i);
        bool skip = false;
        for (pdf_obj* name : skipped) skip = skip || pdf_name_eq(ctx, key, name);
        if (skip)
            each_reference(ctx, value, on_skipped, on_skipped);
        else
            each_reference(ctx, value, on_ref, on_skipped);
    }
}

}  // namespace

struct CombinedWriter::State {
    State(std::shared_ptr<DocumentData> document, const QString& path)
        : data(std::move(document)), ctx(data->ctx()), pdf(data->doc.get()), file(path, AtLink::ReplaceLink) {
        if (!file.failure().isEmpty())
            throw PdfError(QStringLiteral("%1 を保存できません: %2").arg(path, file.failure()).toStdString());
        this->path = path;
    }

    std::shared_ptr<DocumentData> data;
    fz_context* ctx;
    pdf_document* pdf;
    QString path;
    AtomicFile file;
    QByteArray pending;  // written, not yet handed to the file
    qint64 offset = 0;   // of the end of what is written
    std::vector<qint64> offsets;  // by object number; 0: not written
    std::vector<char> needed;     // by object number: to be written at the end
    int form_pages = 0;
    std::vector<ObjHandle> pristine;  // the form's pages before any copy was filled
    int copies = 0;
    // The copy being filled: its pages, and the first object number made for it.
    std::vector<ObjHandle> pages;
    int first_new = 0;
    // The kept pages, by object number, and the nodes that will hold them.
    std::vector<int> kept;
    std::vector<int> nodes;

    pdf_obj* page_root() const {
        return pdf_dict_getp(ctx, pdf_trailer(ctx, pdf), "Root/Pages");
    }

    void put(const QByteArray& bytes) {
        pending += bytes;
        offset += bytes.size();
        if (pending.size() >= FLUSH_AT) flush();
    }

    void flush() {
        if (!file.write(pending)) fail(file.failure());
        pending.clear();
    }

    [[noreturn]] void fail(const QString& why) const {
        throw PdfError(QStringLiteral("%1 を保存できません: %2").arg(path, why).toStdString());
    }

    void grow_to(int count) {
        if (int(offsets.size()) < count) {
            offsets.resize(size_t(count), 0);
            needed.resize(size_t(count), 0);
        }
    }

    bool written(int num) const { return num < int(offsets.size()) && offsets[size_t(num)] > 0; }

    QByteArray printed(pdf_obj* obj) const {
        BufferHandle buffer(data->doc.context(), call(ctx, fz_new_buffer, size_t(256)));
        OutputHandle out(data->doc.context(), call(ctx, fz_new_output_with_buffer, buffer.get()));
        call(ctx, pdf_print_obj, out.get(), obj, 1, 0);
        call(ctx, fz_close_output, out.get());
        unsigned char* bytes = nullptr;
        const size_t size = fz_buffer_storage(ctx, buffer.get(), &bytes);
        return QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size));
    }

    int generation(int num) const {
        const pdf_xref_entry* entry = call(ctx, pdf_get_xref_entry, pdf, num);
        return entry && entry->type == 'n' ? entry->gen : 0;
    }

    // Writes object `num` as it now is; a stream without a filter deflated.
    void write_object(int num) {
        grow_to(num + 1);
        const ObjHandle obj(data->doc.context(), call(ctx, pdf_load_object, pdf, num));
        offsets[size_t(num)] = offset;
        QByteArray text = QByteArray::number(num) + ' ' + QByteArray::number(generation(num)) + " obj\n";
        if (!call(ctx, pdf_obj_num_is_stream, pdf, num)) {
            put(text + printed(obj.get()) + "\nendobj\n");
            return;
        }
        const BufferHandle raw(data->doc.context(), call(ctx, pdf_load_raw_stream_number, pdf, num));
        unsigned char* bytes = nullptr;
        const size_t size = fz_buffer_storage(ctx, raw.get(), &bytes);
        QByteArray body(reinterpret_cast<const char*>(bytes), qsizetype(size));
        const ObjHandle dict(data->doc.context(), call(ctx, pdf_copy_dict, obj.get()));
        const bool plain = !call(ctx, pdf_dict_get, dict.get(), PDF_NAME(Filter)) &&
                           !call(ctx, pdf_dict_get, dict.get(), PDF_NAME(DecodeParms));
        if (plain && body.size() >= SMALLEST_DEFLATED) {
            body = deflate_bytes(body);
            call(ctx, pdf_dict_put, dict.get(), PDF_NAME(Filter), PDF_NAME(FlateDecode));
        }
        call(ctx, pdf_dict_put_int, dict.get(), PDF_NAME(Length), int64_t(body.size()));
        put(text + printed(dict.get()) + "\nstream\n" + body + "\nendstream\nendobj\n");
    }

    // The objects made since the copy began that what the copies share
    // holds: our fonts, seals, the streams that open pages' content and the
    // form's content written anew. They are written at the end.
    std::unordered_set<int> shared_new() const {
        std::vector<pdf_obj*> roots{data->helvetica.get(), data->japanese.get(), data->embedded.get()};
        for (const AddedImage& image : data->images) roots.push_back(image.xobject.get());
        for (const auto& [saves, stream] : data->opening_streams) roots.push_back(stream.get());
        for (const auto& [streams, own] : data->own_contents)
            for (const ObjHandle& stream : own->streams) roots.push_back(stream.get());
        std::unordered_set<int> shared;
        std::vector<pdf_obj*> stack;
        for (pdf_obj* root : roots) if (root) stack.push_back(root);
        while (!stack.empty()) {
            pdf_obj* ref = stack.back();
            stack.pop_back();
            const int num = pdf_to_num(ctx, ref);
            if (num < first_new || !shared.insert(num).second) continue;
            each_reference(ctx, call(ctx, pdf_resolve_indirect, ref), [&](pdf_obj* r) { stack.push_back(r); },
                           [&](pdf_obj* r) { stack.push_back(r); });
        }
        return shared;
    }

    // The copy's own objects: its pages and what they lead to that was made
    // for this copy and is not shared; their annotations stay (a form's
    // fields list them). Each reference to anything else is `elsewhere`.
    template <typename Elsewhere>
    std::vector<int> own_objects(Elsewhere elsewhere) const {
        const std::unordered_set<int> shared = shared_new();
        std::unordered_set<int> pages_of_copy;
        for (const ObjHandle& page : pages) pages_of_copy.insert(pdf_to_num(ctx, page.get()));
        std::vector<int> own;
        std::unordered_set<int> seen;
        std::vector<pdf_obj*> stack;
        for (const ObjHandle& page : pages) stack.push_back(page.get());
        while (!stack.empty()) {
            pdf_obj* ref = stack.back();
            stack.pop_back();
            const int num = pdf_to_num(ctx, ref);
            if (!seen.insert(num).second) continue;
            const bool page = pages_of_copy.count(num) > 0;
            if (!page && (num < first_new || shared.count(num))) {
                elsewhere(num);
                continue;
            }
            own.push_back(num);
            each_reference(ctx, call(ctx, pdf_resolve_indirect, ref), [&](pdf_obj* r) { stack.push_back(r); },
                           [&](pdf_obj* r) { elsewhere(pdf_to_num(ctx, r)); },
                           {PDF_NAME(Parent), PDF_NAME(Annots), PDF_NAME(P)});
        }
        return own;
    }

    // The node of the written tree that the next kept page hangs under.
    int node_for_next_page() {
        if (kept.size() % PAGES_PER_NODE == 0) nodes.push_back(call(ctx, pdf_create_object, pdf));
        return nodes.back();
    }

    // Takes the copy's pages out of the document's tree (the form's own
    // pages, the first copy, stay: later copies are found after them).
    void unhang_copy() {
        if (copies == 1) return;
        pdf_obj* root = page_root();
        pdf_obj* kids = call(ctx, pdf_dict_get, root, PDF_NAME(Kids));
        for (size_t i = 0; i < pages.size(); ++i) call(ctx, pdf_array_delete, kids, call(ctx, pdf_array_len, kids) - 1);
        call(ctx, pdf_dict_put_int, root, PDF_NAME(Count), int64_t(form_pages));
    }

    // The cross-reference table and the trailer; then the file is read back
    // and put in place.
    void end_file() {
        const int size = call(ctx, pdf_xref_len, pdf);
        grow_to(size);
        const qint64 table = offset;
        put("xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n");
        for (int num = 1; num < size; ++num) {
            if (!written(num)) {
                put("0000000000 00000 f \n");
                continue;
            }
            put(QByteArray::number(offsets[size_t(num)]).rightJustified(10, '0') + ' ' +
                QByteArray::number(generation(num)).rightJustified(5, '0') + " n \n");
        }
        pdf_obj* old = call(ctx, pdf_trailer, pdf);
        const ObjHandle trailer(data->doc.context(), call(ctx, pdf_new_dict, pdf, 4));
        call(ctx, pdf_dict_put_int, trailer.get(), PDF_NAME(Size), int64_t(size));
        for (pdf_obj* key : {PDF_NAME(Root), PDF_NAME(Info), PDF_NAME(ID)}) {
            pdf_obj* value = call(ctx, pdf_dict_get, old, key);
            if (value) call(ctx, pdf_dict_put, trailer.get(), key, value);
        }
        put("trailer\n" + printed(trailer.get()) + "\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n");
        flush();
        check_written();
        const QString failure = file.commit();
        if (!failure.isEmpty()) fail(failure);
    }

    // Nothing is put in place that does not read back with every page kept.
    void check_written() const {
        int pages = -1;
        try {
            const PdfDocumentHandle written(data->doc.context(),
                                            call(ctx, pdf_open_document, QFile::encodeName(file.reading_path()).constData()));
            pages = call(ctx, pdf_count_pages, written.get());
            if (pages > 0) call(ctx, pdf_lookup_page_obj, written.get(), pages - 1);
        } catch (const PdfError&) {
        }
        if (pages != int(kept.size()))
            fail(QStringLiteral("書き出した PDF を読み直せませんでした（%1 ページのうち %2 ページ）").arg(kept.size()).arg(std::max(pages, 0)));
    }

    // Lets the copy's objects go; the form's own pages stay in the tree.
    void release(const std::vector<int>& own) {
        unhang_copy();
        for (int num : own)
            if (num >= first_new) call(ctx, pdf_delete_object, pdf, num);
        pages.clear();
    }
};

CombinedWriter::CombinedWriter(const Document& doc, const QString& path)
    : state_(std::make_unique<State>(std::const_pointer_cast<DocumentData>(doc.shared_data()), path)) {
    State& s = *state_;
    // Counts that say more pages than the tree has would send a copy's
    // page look-ups astray.
    drop_missing_kids(s.data->doc);
    s.form_pages = call(s.ctx, pdf_count_pages, s.pdf);
    if (s.form_pages == 0) throw PdfError("PDF に読めるページがありません（壊れている可能性があります）");
    for (int i = 0; i < s.form_pages; ++i) {
        pdf_obj* page = call(s.ctx, pdf_lookup_page_obj, s.pdf, i);
        s.pristine.emplace_back(s.data->doc.context(), call(s.ctx, pdf_copy_dict, page));
    }
    s.put("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
}

CombinedWriter::~CombinedWriter() = default;

int CombinedWriter::form_pages() const {
    return state_->form_pages;
}

int CombinedWriter::begin_copy() {
    State& s = *state_;
    s.first_new = call(s.ctx, pdf_xref_len, s.pdf);
    s.pages.clear();
    if (s.copies++ == 0) {
        for (int i = 0; i < s.form_pages; ++i)
            s.pages.emplace_back(s.data->doc.context(), call(s.ctx, pdf_keep_obj, call(s.ctx, pdf_lookup_page_obj, s.pdf, i)));
        return 0;
    }
    pdf_obj* root = s.page_root();
    for (const ObjHandle& original : s.pristine) {
        ObjHandle copy = page_copy(s.data->doc, original.get());
        call(s.ctx, pdf_dict_put, copy.get(), PDF_NAME(Parent), root);
        call(s.ctx, pdf_array_push, call(s.ctx, pdf_dict_get, root, PDF_NAME(Kids)), copy.get());
        s.pages.push_back(std::move(copy));
    }
    call(s.ctx, pdf_dict_put_int, root, PDF_NAME(Count), int64_t(2 * s.form_pages));
    return s.form_pages;
}

void CombinedWriter::keep_copy() {
    State& s = *state_;
    for (const ObjHandle& page : s.pages) {
        pdf_obj* dict = call(s.ctx, pdf_resolve_indirect, page.get());
        inline_inherited(s.data->doc, dict, dict);
        const int node = s.node_for_next_page();
        const ObjHandle parent(s.data->doc.context(), call(s.ctx, pdf_new_indirect, s.pdf, node, 0));
        call(s.ctx, pdf_dict_put, dict, PDF_NAME(Parent), parent.get());
        s.kept.push_back(pdf_to_num(s.ctx, page.get()));
    }
    s.grow_to(call(s.ctx, pdf_xref_len, s.pdf));
    const std::vector<int> own = s.own_objects([&](int num) {
        if (num > 0 && num < int(s.needed.size()) && !s.written(num)) s.needed[size_t(num)] = 1;
    });
    for (int num : own) s.write_object(num);
    s.release(own);
}

void CombinedWriter::drop_copy() {
    State& s = *state_;
    s.release(s.own_objects([](int) {}));
}

void CombinedWriter::finish(const QStringList& titles) {
    State& s = *state_;
    if (s.kept.empty()) throw PdfError("書き出すページがありません");
    // Once for the whole file, however many pages were written on.
    if (s.data->japanese) update_japanese_to_unicode(*s.data);
    if (s.data->embedded) finish_embedded(*s.data);
    pdf_obj* root = s.page_root();
    const ObjHandle node_kids(s.data->doc.context(), call(s.ctx, pdf_new_array, s.pdf, int(s.nodes.size())));
    for (size_t n = 0; n < s.nodes.size(); ++n) {
        const ObjHandle node(s.data->doc.context(), call(s.ctx, pdf_new_dict, s.pdf, 4));
        call(s.ctx, pdf_dict_put, node.get(), PDF_NAME(Type), PDF_NAME(Pages));
        call(s.ctx, pdf_dict_put, node.get(), PDF_NAME(Parent), root);
        pdf_obj* kids = call(s.ctx, pdf_dict_put_array, node.get(), PDF_NAME(Kids), PAGES_PER_NODE);
        const size_t first = n * PAGES_PER_NODE;
        const size_t end = std::min(s.kept.size(), first + PAGES_PER_NODE);
        for (size_t i = first; i < end; ++i) {
            const ObjHandle page(s.data->doc.context(), call(s.ctx, pdf_new_indirect, s.pdf, s.kept[i], s.generation(s.kept[i])));
            call(s.ctx, pdf_array_push, kids, page.get());
        }
        call(s.ctx, pdf_dict_put_int, node.get(), PDF_NAME(Count), int64_t(end - first));
        call(s.ctx, pdf_update_object, s.pdf, s.nodes[n], node.get());
        const ObjHandle ref(s.data->doc.context(), call(s.ctx, pdf_new_indirect, s.pdf, s.nodes[n], 0));
        call(s.ctx, pdf_array_push, node_kids.get(), ref.get());
    }
    call(s.ctx, pdf_dict_put, root, PDF_NAME(Kids), node_kids.get());
    call(s.ctx, pdf_dict_put_int, root, PDF_NAME(Count), int64_t(s.kept.size()));
    std::vector<Bookmark> bookmarks;
    for (qsizetype i = 0; i < titles.size() && size_t(i) * size_t(s.form_pages) < s.kept.size(); ++i) {
        const int page = s.kept[size_t(i) * size_t(s.form_pages)];
        bookmarks.push_back({titles[i], page, s.generation(page)});
    }
    set_outline(s.data->doc, bookmarks);
    // Everything else the file holds: what the catalog and the trailer lead
    // to, and what the pages written lead to, each once.
    std::vector<int> stack;
    pdf_obj* trailer = call(s.ctx, pdf_trailer, s.pdf);
    for (pdf_obj* key : {PDF_NAME(Root), PDF_NAME(Info)}) {
        pdf_obj* ref = call(s.ctx, pdf_dict_get, trailer, key);
        if (pdf_is_indirect(s.ctx, ref)) stack.push_back(pdf_to_num(s.ctx, ref));
    }
    s.grow_to(call(s.ctx, pdf_xref_len, s.pdf));
    for (size_t num = 0; num < s.needed.size(); ++num)
        if (s.needed[num]) stack.push_back(int(num));
    while (!stack.empty()) {
        const int num = stack.back();
        stack.pop_back();
        if (num <= 0 || num >= call(s.ctx, pdf_xref_len, s.pdf) || s.written(num)) continue;
        s.write_object(num);
        const ObjHandle obj(s.data->doc.context(), call(s.ctx, pdf_load_object, s.pdf, num));
        const auto push = [&](pdf_obj* r) { stack.push_back(pdf_to_num(s.ctx, r)); };
        each_reference(s.ctx, obj.get(), push, push);
    }
    s.end_file();
}

}  // namespace kakiro::pdf
