#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace kakiro::pdf {

class Document;

// Writes one file of many filled copies of a form, a copy at a time, so
// that memory does not grow with the copies: once a copy is filled, its
// pages and the objects only they use (their content streams, their
// resource dictionaries) go to the file and are let go. What copies share
// (the form's own objects, our fonts and seals, annotations) stays and is
// written at the end, with the page tree and the bookmarks. The file
// replaces the one at its path only when finished and read back whole.
//
// The first copy is the form's own pages; each later one is a copy of
// them as they were before any was filled.
class CombinedWriter {
public:
    // Starts the file that will replace `path` (a link there is replaced
    // itself). Throws PdfError.
    CombinedWriter(const Document& doc, const QString& path);
    ~CombinedWriter();
    CombinedWriter(const CombinedWriter&) = delete;
    CombinedWriter& operator=(const CombinedWriter&) = delete;

    // The pages of the form, as many as each copy has.
    int form_pages() const;
    // Makes the next copy: the index in the document of its first page.
    int begin_copy();
    // Writes the copy begun last and lets its own objects go.
    void keep_copy();
    // Lets the copy begun last go unwritten.
    void drop_copy();
    // Writes the rest with one bookmark per kept copy (`titles`, in order)
    // opening its first page, reads the file back and puts it in place.
    // Throws PdfError.
    void finish(const QStringList& titles);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kakiro::pdf
