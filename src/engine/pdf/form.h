#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/pdf/geometry.h"
#include "engine/pdf/page_writer.h"

namespace kakiro::pdf {

class Document;

enum class FieldKind { Text, MultilineText, CombText, CheckBox, Radio, ListBox, ComboBox, PushButton, Signature };

// One place a field shows: its page (from 0) and box in page coordinates
// (as templates store them: the visible box before rotation, origin at its
// top-left, y down).
struct FormWidget {
    int page = 0;
    Rect box;
    bool shown = true;  // neither hidden nor kept off the screen by its flags
    bool has_appearance = true;  // it has a normal appearance of its own (else viewers make one, or show nothing)
};

// A field of a fillable PDF, as a viewer lets the user fill it.
struct FormField {
    QString name;  // the full name, its parts joined by "."
    FieldKind kind = FieldKind::Text;
    std::vector<FormWidget> widgets;
    QString value;  // as it stands: a text, a button's state, a list's choices one a line
    // A button's on-states (a radio group's, one a button); a list's
    // option texts as shown, and what each stores in `option_values`.
    QStringList options;
    QStringList option_values;
    int max_len = 0;  // a comb field's cells; 0: no limit
    bool read_only = false;
    bool required = false;
    bool is_signed = false;  // a signature field that holds a signature
    double font_size = 0;    // its default appearance's size; 0: as large as fits
    Rgb colour;
    int alignment = 0;  // 0 left, 1 centred, 2 right

    bool writes_text() const;
};

// What a widget's box looks like around its text.
struct WidgetBox {
    QSizeF size;
    std::optional<Rgb> background;
    std::optional<Rgb> border;
    double border_width = 0;
};

// The fields of an open Document's form, read from the pages' widgets
// without loading a page. A broken form is read as far as it goes: a
// widget without a box or a name is left out and named in problems().
class Form {
public:
    // The pages `first` to `first + count - 1` (count < 0: to the end);
    // widgets' pages are counted from `first`.
    static Form read(const Document& document, int first = 0, int count = -1);

    const std::vector<FormField>& fields() const;
    QStringList problems() const;
    // The field named `name`, by its place in fields().
    std::optional<size_t> find(const QString& name) const;
    // Whether the file holds a signature that changing it breaks.
    bool is_signed() const;

    // Changes are collected, then either written into the fields
    // (write_values) or drawn into the pages (flatten).

    // Gives field `index` the value `stored`, each of its widgets showing
    // what `paint` draws on a writer whose shown page is the widget's box
    // (y down from its top-left corner).
    void set_text(size_t index, const QString& stored,
                  const std::function<void(PageWriter&, const WidgetBox&)>& paint);
    // Turns a button field to its on-state `option` (radio: that button's),
    // or off. A widget without an appearance for its new state gets one
    // drawn: a tick, a dot.
    void set_state(size_t index, std::optional<int> option);
    // Writes the values and appearances set into the fields; viewers are no
    // longer asked to make appearances of their own.
    void write_values();
    // Draws each shown widget as set (or as it was) into its page, through
    // `writer_for(page)`, before what else is written there, and takes the
    // widgets off the pages read; `drop_form` removes the form itself. The
    // pages look the same and can no longer be filled in. The widgets
    // themselves are not changed: pages that share them keep theirs.
    void flatten(const std::function<PageWriter&(int)>& writer_for, bool drop_form);
    // Removes the form of `document` (its fields list and defaults).
    static void drop(const Document& document);

    // The name of a shown widget on `page` whose appearance paints over
    // most of `box` (page coordinates there), hiding what the page shows
    // under it; absent when none does.
    std::optional<QString> covering(int page, const Rect& box) const;

    struct Data;  // what the form holds, private to it

private:
    // A button's look drawn for a state it has no appearance for.
    static pdf_obj* drawn_state(const std::shared_ptr<DocumentData>& document, QSizeF size, bool on, bool round);
    explicit Form(std::shared_ptr<Data> data) : data_(std::move(data)) {}
    std::shared_ptr<Data> data_;
};

}  // namespace kakiro::pdf
