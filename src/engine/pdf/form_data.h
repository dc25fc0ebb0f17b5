#pragma once

// Internal to src/engine/pdf: what a Form holds.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/pdf/form.h"
#include "engine/pdf/handles.h"

namespace kakiro::pdf {

// Annotation flags that keep a widget off the screen.
constexpr int HIDDEN = 1 << 1;
constexpr int NO_VIEW = 1 << 5;

struct Form::Data {
    std::shared_ptr<DocumentData> document;
    struct Widget {
        ObjHandle obj;
        int page = 0;
        QByteArray on_state;  // a button's, as its appearance names it
        ObjHandle new_look;   // the appearance set (a button's: its on-state drawn, which it lacked)
        std::optional<QByteArray> new_state;
    };
    struct Entry {
        std::vector<ObjHandle> terminals;  // the field's dictionaries (more than one: a name given twice)
        std::vector<Widget> widgets;
        std::vector<QByteArray> states;  // a button field's on-states, as written
        ObjHandle new_value;
    };
    std::vector<FormField> fields;
    std::vector<Entry> entries;
    QHash<QString, size_t> by_name;  // each field's place in `fields`
    QStringList problems;
    // The pages read (by their place from the first read) and their widgets
    // in order, for flattening.
    struct PageWidgets {
        ObjHandle page;
        std::vector<ObjHandle> widgets;
    };
    std::map<int, PageWidgets> pages;

    fz_context* ctx() const { return document->ctx(); }
    ObjHandle keep(pdf_obj* obj) const { return ObjHandle(document->doc.context(), call(ctx(), pdf_keep_obj, obj)); }
    ObjHandle own(pdf_obj* obj) const { return ObjHandle(document->doc.context(), obj); }
    // The widgets read, by their dictionaries.
    std::unordered_map<pdf_obj*, const Widget*> widgets_by_dict() const {
        std::unordered_map<pdf_obj*, const Widget*> found;
        for (const Entry& entry : entries)
            for (const Widget& widget : entry.widgets) found[call(ctx(), pdf_resolve_indirect, widget.obj.get())] = &widget;
        return found;
    }
};


// The normal appearance a widget shows: as set, or its stream, or its state's.
pdf_obj* shown_appearance(fz_context* ctx, pdf_obj* widget, const Form::Data::Widget* set);

// The matrix that puts an appearance's box, as its own matrix turns it,
// onto the widget's rectangle (the algorithm viewers draw widgets by).
std::optional<std::array<double, 6>> placement(fz_context* ctx, pdf_obj* widget, pdf_obj* appearance);

}  // namespace kakiro::pdf
