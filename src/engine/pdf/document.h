#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/pdf/page.h"
#include "engine/pdf/pdf_error.h"

namespace kakiro::pdf {

struct DocumentData;

// How a fill loads a page: not at all (only looked up in the page tree),
// whole, or without its annotations, for a page whose annotations nothing
// reads: MuPDF builds an appearance for every widget lacking one as it
// loads them (most of loading a page of widgets), and a fill draws its own
// for the fields it fills. Such a page still has them in the file.
enum class PageLoad { Skip, Whole, WithoutAnnotations };

// Every page of a document loaded once, as a fill needs them: each page
// that can be read, absent where one cannot (numbered in `unreadable`).
struct LoadedPages {
    std::vector<std::optional<Page>> pages;
    QList<int> unreadable;
};

// An open PDF. Every failure throws PdfError: opening says why in Japanese
// (missing, no permission, not a PDF, "パスワードで保護されています"), with
// the system's or MuPDF's own text in parentheses.
class Document {
public:
    static Document open(const QString& path);
    // The same from a file's bytes read before (a form a run fills many
    // times is read once); the document keeps them.
    static Document open_bytes(std::shared_ptr<const QByteArray> bytes);
    // A new document in memory with one empty page of `width` x `height`
    // points.
    static Document blank(double width, double height);
    // A new document in memory whose one page shows the picture file at
    // `path` (JPEG, PNG, TIFF... as MuPDF reads them): at the picture's own
    // resolution, or with `fit_a4` fitted to an A4 page turned the way the
    // picture is; upright as its EXIF orientation says. A JPEG goes in as
    // its own bytes. `without_resolution` tells whether the picture gave
    // none (it is then taken as 72 dpi, a point a pixel). Throws PdfError
    // with the reason for a file that is no picture MuPDF reads.
    static Document picture(const QString& path, bool fit_a4, bool* without_resolution = nullptr);

    int page_count() const;
    // The pages (numbered from 0) MuPDF cannot load, in a damaged file; a
    // saved copy leaves them out.
    QList<int> unreadable_pages() const;
    // Loads every page once (a page of widgets rebuilds their appearances
    // as it loads: a fill loads each page this once).
    LoadedPages load_pages() const;
    // Loads each page as `how` says, once; the skipped ones are only looked
    // up in the page tree (absent in `pages`, and in `unreadable` when the
    // tree leads to no page there), so a fill pays nothing for pages it
    // does not write on, such as a form's hundreds of widgets elsewhere.
    LoadedPages load_pages(const std::function<PageLoad(int)>& how) const;
    Page page(int index, PageLoad load = PageLoad::Whole) const;
    // Gives each later listing of a page that the page tree lists more than
    // once a page object of its own, so that writing on one listed page
    // never shows on another. Returns the number of pages so separated.
    int separate_repeated_pages() const;
    // Writes the document, as changed in memory, compactly (unused objects
    // removed, duplicates merged up to a thousand objects but never two
    // pages into one, streams deflated, no encryption) to `path`. The file
    // at `path` is replaced only by a complete output that parses and lists
    // as many pages as the document does now (pages are looked up, not
    // loaded); a symbolic link there is replaced itself.
    void save(const QString& path) const;
    // Releases this handle; pages already taken keep the file open until
    // they are gone.
    void close();
    bool is_open() const { return data_ != nullptr; }

private:
    friend class PageCopier;
    friend class CombinedWriter;
    friend class PageWriter;
    friend class Form;
    explicit Document(std::shared_ptr<DocumentData> data) : data_(std::move(data)) {}
    // Whether the page tree leads to a page dictionary at `index`, without
    // loading the page.
    bool page_object_exists(int index) const;
    // Both throw PdfError once the document is closed.
    const DocumentData& data() const;
    std::shared_ptr<const DocumentData> shared_data() const;

    std::shared_ptr<DocumentData> data_;
};

// How many times this process has asked MuPDF to load a page through
// Document::page: a load also rebuilds the page's widget appearances, so
// tests and benches count them.
long pages_loaded();

}  // namespace kakiro::pdf
