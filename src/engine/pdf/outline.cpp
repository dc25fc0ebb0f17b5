#include "engine/pdf/outline.h"

#include <iterator>

namespace kakiro::pdf {
namespace {

// One entry of the outline as written: a bookmark, or a closed group of
// consecutive entries that opens its first bookmark's page. `first` and
// `last` are the places (from 1) of the bookmarks it holds.
struct Entry {
    QString title;
    const Bookmark* opens = nullptr;  // the first bookmark it holds
    int first = 0;
    int last = 0;
    std::vector<Entry> children;
};

// Siblings are a chain of /Next links, and MuPDF's writer follows links
// recursively: tens of thousands of siblings overflow its stack. Groups of
// at most this many keep every chain short (100,000 bookmarks: 3 levels).
constexpr size_t MOST_SIBLINGS = 100;

// `entries` under groups of MOST_SIBLINGS, level by level, until one level
// holds no more than that; a group is titled by its bookmarks' places.
std::vector<Entry> grouped(std::vector<Entry> entries) {
    while (entries.size() > MOST_SIBLINGS) {
        std::vector<Entry> groups;
        for (size_t from = 0; from < entries.size(); from += MOST_SIBLINGS) {
            const auto begin = entries.begin() + qsizetype(from);
            const auto end = entries.begin() + qsizetype(std::min(entries.size(), from + MOST_SIBLINGS));
            Entry group{{}, begin->opens, begin->first, std::prev(end)->last, {}};
            group.title = QStringLiteral("%1〜%2 件目").arg(group.first).arg(group.last);
            group.children.assign(std::make_move_iterator(begin), std::make_move_iterator(end));
            groups.push_back(std::move(group));
        }
        entries = std::move(groups);
    }
    return entries;
}

// Writes `entries` as the children of `parent`, linked in order; groups
// closed. Recursion: one level per level of groups.
void write_entries(const PdfDocumentHandle& doc, pdf_obj* parent, const std::vector<Entry>& entries) {
    fz_context* ctx = doc.ctx();
    pdf_document* pdf = doc.get();
    std::optional<ObjHandle> previous;
    std::optional<ObjHandle> first;
    for (const Entry& entry : entries) {
        ObjHandle item(doc.context(), call(ctx, pdf_add_new_dict, pdf, 8));
        call(ctx, pdf_dict_put_text_string, item.get(), PDF_NAME(Title), entry.title.toUtf8().constData());
        call(ctx, pdf_dict_put, item.get(), PDF_NAME(Parent), parent);
        pdf_obj* destination = call(ctx, pdf_dict_put_array, item.get(), PDF_NAME(Dest), 2);
        const ObjHandle page(doc.context(), call(ctx, pdf_new_indirect, pdf, entry.opens->page_object, entry.opens->generation));
        call(ctx, pdf_array_push, destination, page.get());
        call(ctx, pdf_array_push, destination, PDF_NAME(Fit));
        if (!entry.children.empty()) {
            write_entries(doc, item.get(), entry.children);
            // Negative: closed, the viewer lists the groups until one is opened.
            call(ctx, pdf_dict_put_int, item.get(), PDF_NAME(Count), -static_cast<int64_t>(entry.children.size()));
        }
        if (previous) {
            call(ctx, pdf_dict_put, previous->get(), PDF_NAME(Next), item.get());
            call(ctx, pdf_dict_put, item.get(), PDF_NAME(Prev), previous->get());
        } else {
            call(ctx, pdf_dict_put, parent, PDF_NAME(First), item.get());
        }
        previous = std::move(item);
    }
    call(ctx, pdf_dict_put, parent, PDF_NAME(Last), previous->get());
}

}  // namespace

void set_outline(const PdfDocumentHandle& doc, const std::vector<Bookmark>& bookmarks) {
    fz_context* ctx = doc.ctx();
    pdf_document* pdf = doc.get();
    pdf_obj* catalog = call(ctx, pdf_dict_get, call(ctx, pdf_trailer, pdf), PDF_NAME(Root));
    if (bookmarks.empty()) {
        call(ctx, pdf_dict_del, catalog, PDF_NAME(Outlines));
        return;
    }
    std::vector<Entry> entries;
    entries.reserve(bookmarks.size());
    for (const Bookmark& bookmark : bookmarks) {
        const int place = int(entries.size()) + 1;
        entries.push_back({bookmark.title, &bookmark, place, place, {}});
    }
    entries = grouped(std::move(entries));
    const ObjHandle outlines(doc.context(), call(ctx, pdf_add_new_dict, pdf, 4));
    call(ctx, pdf_dict_put, outlines.get(), PDF_NAME(Type), PDF_NAME(Outlines));
    write_entries(doc, outlines.get(), entries);
    call(ctx, pdf_dict_put_int, outlines.get(), PDF_NAME(Count), static_cast<int64_t>(entries.size()));
    call(ctx, pdf_dict_put, catalog, PDF_NAME(Outlines), outlines.get());
    call(ctx, pdf_dict_put, catalog, PDF_NAME(PageMode), PDF_NAME(UseOutlines));
}

}  // namespace kakiro::pdf
