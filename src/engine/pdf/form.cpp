/*
 * Reads the form fields of a range of pages, takes new values for them in memory, and puts these
 * into the document either as live fields or as fixed page content. Form::read walks the pages'
 * widget annotations through Reader, which gathers widgets of one field into one entry. Fields and
 * entries run in parallel, so one index serves find, set_text and set_state. The setters only
 * record values, states and drawn appearances; the widgets' own dictionaries change in
 * write_values, or flatten draws the appearances on the pages and takes the widgets away. All of
 * it works on the shared Form::Data, which also holds on to the document.
 */
#include "engine/pdf/form.h"

#include <QHash>
#include <QSet>

#include <map>
#include <unordered_map>

#include "engine/pdf/content_stream.h"
#include "engine/pdf/document.h"
#include "engine/pdf/form_data.h"

namespace kakiro::pdf {
namespace {

// Field flags (/Ff) and annotation flags (/F) we look at.
constexpr int READ_ONLY = 1 << 0;
constexpr int REQUIRED = 1 << 1;
// The PDF format counts flag bits from 1, so its bit position 13 is 1 << 12 here. The bits from
// here on have a meaning only for their own field type, which is why kind_of looks at the type
// first.
constexpr int MULTILINE = 1 << 12;
constexpr int RADIO = 1 << 15;
constexpr int PUSH_BUTTON = 1 << 16;
constexpr int COMBO = 1 << 17;
constexpr int COMB = 1 << 24;
// A /Parent chain deeper than this is a loop or a broken file.
constexpr int DEEPEST = 32;

QString text_of(fz_context* ctx, pdf_obj* obj) {
    return QString::fromUtf8(call(ctx, pdf_to_text_string, obj));
}

// A name's bytes as a text: UTF-8 where they are, else one byte a character;
// #xx escapes that a writer left in are read as their bytes.
QString name_text(const QByteArray& name) {
    const QByteArray bytes = name.contains('#') ? QByteArray::fromPercentEncoding(name, '#') : name;
    const QString utf8 = QString::fromUtf8(bytes);
    // A replacement character shows that the bytes were not valid UTF-8. Latin-1 then gives each
    // byte its own character, so different names stay different.
    return utf8.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(bytes) : utf8;
}

// `obj` and its parents, nearest first, each once, at most DEEPEST.
std::vector<pdf_obj*> lineage(fz_context* ctx, pdf_obj* obj) {
    std::vector<pdf_obj*> chain;
    QSet<int> seen;
    while (call(ctx, pdf_is_dict, obj) && int(chain.size()) < DEEPEST) {
        const int num = call(ctx, pdf_to_num, obj);
        // Direct objects all have the number 0 and cannot be told apart by it, so for them only
        // DEEPEST ends a loop.
        if (num > 0 && seen.contains(num)) break;
        seen.insert(num);
        chain.push_back(obj);
        obj = call(ctx, pdf_dict_get, obj, PDF_NAME(Parent));
    }
    return chain;
}

// The first of the chain's values for `key`: fields inherit from their parents.
pdf_obj* inherited(fz_context* ctx, const std::vector<pdf_obj*>& chain, pdf_obj* key, pdf_obj* fallback = nullptr) {
    // The chain runs from the widget upwards, so a value set nearer to the widget wins over its
    // parent's. The fallback carries defaults that stand outside the chain, such as those of
    // /AcroForm.
    for (pdf_obj* obj : chain) {
        pdf_obj* value = call(ctx, pdf_dict_get, obj, key);
        if (value) return value;
    }
    return fallback;
}

// The number of components tells the colour space: one is grey, three RGB, four CMYK. A missing or
// empty array means no colour. CMYK 0 1 1 0 gives (1, 0, 0), pure red.
std::optional<Rgb> colour_of(fz_context* ctx, pdf_obj* array) {
    const int n = call(ctx, pdf_array_len, array);
    const auto at = [&](int i) { return double(call(ctx, pdf_array_get_real, array, i)); };
    if (n == 1) return Rgb{at(0), at(0), at(0)};
    if (n == 3) return Rgb{at(0), at(1), at(2)};
    if (n == 4) return Rgb{(1 - at(0)) * (1 - at(3)), (1 - at(1)) * (1 - at(3)), (1 - at(2)) * (1 - at(3))};
    return std::nullopt;
}

// The size and colour a default appearance string (/DA) sets: "/Helv 0 Tf 0 g".
void read_default_appearance(const QString& da, FormField& field) {
    const QStringList tokens = da.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // An operator without enough operands before it reads zeros instead of running off the list; a
    // token that is no number also counts as 0.
    const auto operand = [&](int i) { return i >= 0 ? tokens[i].toDouble() : 0.0; };
    for (int i = 0; i < tokens.size(); ++i) {
        // "/Helv 12 Tf 0 0 1 rg" gives size 12 and the colour (0, 0, 1). The scan runs to the end,
        // so the last operator of a kind wins.
        if (tokens[i] == QLatin1String("Tf")) field.font_size = std::max(0.0, operand(i - 1));
        if (tokens[i] == QLatin1String("g")) field.colour = {operand(i - 1), operand(i - 1), operand(i - 1)};
        if (tokens[i] == QLatin1String("rg")) field.colour = {operand(i - 3), operand(i - 2), operand(i - 1)};
    }
}

// The order of the tests decides when several flags are set: a push button before a radio button,
// comb before multiline. A missing or unknown type ends up as a text field.
FieldKind kind_of(const QByteArray& type, int flags) {
    if (type == "Btn") {
        if (flags & PUSH_BUTTON) return FieldKind::PushButton;
        return flags & RADIO ? FieldKind::Radio : FieldKind::CheckBox;
    }
    if (type == "Ch") return flags & COMBO ? FieldKind::ComboBox : FieldKind::ListBox;
    if (type == "Sig") return FieldKind::Signature;
    if (flags & COMB) return FieldKind::CombText;
    return flags & MULTILINE ? FieldKind::MultilineText : FieldKind::Text;
}

// The states of a button widget's normal appearance other than Off.
std::vector<QByteArray> on_states(fz_context* ctx, pdf_obj* widget) {
    std::vector<QByteArray> states;
    pdf_obj* normal = call(ctx, pdf_dict_getp, widget, "AP/N");
    // A stream also counts as a dictionary to MuPDF. Without the second test, the keys of a single
    // appearance stream, such as BBox, would be taken for button states.
    const int n = call(ctx, pdf_is_dict, normal) && !call(ctx, pdf_is_stream, normal) ? call(ctx, pdf_dict_len, normal) : 0;
    for (int i = 0; i < n; ++i) {
        const QByteArray key = call(ctx, pdf_to_name, call(ctx, pdf_dict_get_key, normal, i));
        if (key != "Off") states.push_back(key);
    }
    return states;
}

}  // namespace

bool FormField::writes_text() const {
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::MultilineText:
    case FieldKind::CombText:
    case FieldKind::ComboBox:
    case FieldKind::ListBox:
        return true;
    default:
        return false;
    }
}

namespace {

// The box of a widget in page coordinates of a page whose transform is `t`.
Rect page_box(const fz_rect& user, const fz_rect& visible) {
    // Widget rectangles count y upwards from the bottom, page coordinates downwards from the top.
    // On a page 842 high starting at 0, y from 700 to 720 becomes 122 to 142, so the two y values
    // also change places.
    return Rect{user.x0 - visible.x0, visible.y1 - user.y1, user.x1 - visible.x0, visible.y1 - user.y0};
}

// The working state of one Form::read. by_terminal brings widgets of the same field dictionary to
// one entry, and widgets_seen makes a widget listed on several pages count once. `data` is
// borrowed and must outlive the reader.
struct Reader {
    Form::Data& data;
    fz_context* ctx;
    std::map<int, size_t> by_terminal;  // field dictionary number -> entry
    QSet<int> widgets_seen;
    pdf_obj* acroform = nullptr;

    void note(const QString& line) {
        // The same problem met on many widgets is reported once.
        if (!data.problems.contains(line)) data.problems << line;
    }

    // `index` is the page's number in the document and `place` its position in the range read;
    // everything stored uses `place`. The page is looked up and not loaded, so its widgets'
    // appearances are not rebuilt.
    void read_page(int index, int place) {
        pdf_obj* page = call(ctx, pdf_lookup_page_obj, data.document->doc.get(), index);
        pdf_obj* annots = call(ctx, pdf_dict_get, page, PDF_NAME(Annots));
        const int n = call(ctx, pdf_array_len, annots);
        if (n == 0) return;
        fz_rect media{};
        fz_matrix ctm{};
        call(ctx, pdf_page_obj_transform, page, &media, &ctm);
        for (int i = 0; i < n; ++i) {
            pdf_obj* annot = call(ctx, pdf_array_get, annots, i);
            if (!call(ctx, pdf_name_eq, call(ctx, pdf_dict_get, annot, PDF_NAME(Subtype)), PDF_NAME(Widget))) continue;
            const int num = call(ctx, pdf_to_num, annot);
            // A widget written directly in the list has the number 0 and cannot be recognised
            // again, so it is always read.
            if (num > 0 && widgets_seen.contains(num)) continue;
            widgets_seen.insert(num);
            // The entry comes into being with the first widget, so pages without widgets never
            // appear in data.pages and flatten passes them by.
            Form::Data::PageWidgets& listed = data.pages[place];
            if (!listed.page) listed.page = data.keep(page);
            // The widget is listed even when read_widget then leaves it out as a field, so flatten
            // still draws the appearance it has and removes it.
            listed.widgets.push_back(data.keep(annot));
            read_widget(annot, place, media);
        }
    }

    // Finds the field a widget belongs to and adds the widget to it. The full name joins the /T
    // parts from the root down: a widget "zip" under "address" under "form" is "form.address.zip".
    void read_widget(pdf_obj* widget, int page, const fz_rect& visible) {
        const std::vector<pdf_obj*> chain = lineage(ctx, widget);
        QStringList parts;
        pdf_obj* terminal = nullptr;
        for (pdf_obj* obj : chain) {
            pdf_obj* part = call(ctx, pdf_dict_get, obj, PDF_NAME(T));
            if (!part) continue;
            // The nearest dictionary with a name is the field itself. Widgets without a /T of
            // their own, such as the buttons of a radio group, thus share their parent's entry.
            if (!terminal) terminal = obj;
            parts.prepend(text_of(ctx, part));
        }
        const QString name = parts.join(QLatin1Char('.'));
        if (!terminal || name.isEmpty()) {
            note(QStringLiteral("%1 ページ目に名前のない入力欄があるため除きました").arg(page + 1));
            return;
        }
        if (!call(ctx, pdf_is_array, call(ctx, pdf_dict_get, widget, PDF_NAME(Rect)))) {
            note(QStringLiteral("入力欄「%1」に位置（/Rect）がないため除きました").arg(name));
            return;
        }
        // entry_for may grow both vectors, so the references below can be taken only after it
        // returns.
        const size_t at = entry_for(terminal, chain, name);
        FormField& field = data.fields[at];
        Form::Data::Entry& entry = data.entries[at];
        const fz_rect rect = call(ctx, pdf_dict_get_rect, widget, PDF_NAME(Rect));
        const int flags = call(ctx, pdf_dict_get_int, widget, PDF_NAME(F));
        pdf_obj* normal = call(ctx, pdf_dict_getp, widget, "AP/N");
        field.widgets.push_back({page, page_box(rect, visible), (flags & (HIDDEN | NO_VIEW)) == 0,
                                 call(ctx, pdf_is_stream, normal) || call(ctx, pdf_is_dict, normal)});
        Form::Data::Widget placed{data.keep(widget), page, {}, {}, std::nullopt};
        if (field.kind == FieldKind::CheckBox || field.kind == FieldKind::Radio) {
            const std::vector<QByteArray> states = on_states(ctx, widget);
            // A button without an appearance names no on-state. "Yes" stands in, and set_state
            // later draws a look for it, as has_state finds none.
            placed.on_state = states.empty() ? QByteArray("Yes") : states.front();
            // Buttons that share a state give one option: three with states A, B and B offer A and
            // B. entry.states and field.options grow together, so an option's index in set_state
            // picks the right state.
            if (std::find(entry.states.begin(), entry.states.end(), placed.on_state) == entry.states.end()) {
                entry.states.push_back(placed.on_state);
                field.options << name_text(placed.on_state);
                field.option_values << name_text(placed.on_state);
            }
        }
        entry.widgets.push_back(std::move(placed));
    }

    // Looks first by object number, then by full name, and only then makes a new field. What
    // describe reads therefore comes from the first widget met, and a direct dictionary, numbered
    // 0, is matched by name alone.
    size_t entry_for(pdf_obj* terminal, const std::vector<pdf_obj*>& chain, const QString& name) {
        const int num = call(ctx, pdf_to_num, terminal);
        if (num > 0) {
            if (const auto known = by_terminal.find(num); known != by_terminal.end()) return known->second;
        }
        if (const auto named = data.by_name.find(name); named != data.by_name.end()) {
            // The same name on another dictionary: one field to a viewer.
            data.entries[*named].terminals.push_back(data.keep(terminal));
            if (num > 0) by_terminal[num] = *named;
            return *named;
        }
        // Fields and entries must grow together, since this one index is used for both.
        const size_t at = data.fields.size();
        data.fields.push_back(describe(chain, name));
        data.entries.push_back({});
        data.entries.back().terminals.push_back(data.keep(terminal));
        if (num > 0) by_terminal[num] = at;
        data.by_name.insert(name, at);
        return at;
    }

    // Reads a field's properties through its chain of parents. Missing keys give null, which
    // MuPDF's conversions turn into 0 or an empty text, so absent entries need no tests.
    FormField describe(const std::vector<pdf_obj*>& chain, const QString& name) {
        FormField field;
        field.name = name;
        const int flags = call(ctx, pdf_to_int, inherited(ctx, chain, PDF_NAME(Ff)));
        const QByteArray type = call(ctx, pdf_to_name, inherited(ctx, chain, PDF_NAME(FT)));
        field.kind = kind_of(type, flags);
        field.read_only = flags & READ_ONLY;
        field.required = flags & REQUIRED;
        field.max_len = call(ctx, pdf_to_int, inherited(ctx, chain, PDF_NAME(MaxLen)));
        // Comb cells divide the width by the maximum length, so without one the field is treated
        // as ordinary text.
        if (field.kind == FieldKind::CombText && field.max_len <= 0) field.kind = FieldKind::Text;
        // Left, centre and right are 0, 1 and 2; anything outside is brought into that range. The
        // form's own /Q serves when neither the field nor its parents have one.
        field.alignment = std::clamp(
            call(ctx, pdf_to_int, inherited(ctx, chain, PDF_NAME(Q), call(ctx, pdf_dict_get, acroform, PDF_NAME(Q)))), 0, 2);
        read_default_appearance(
            text_of(ctx, inherited(ctx, chain, PDF_NAME(DA), call(ctx, pdf_dict_get, acroform, PDF_NAME(DA)))), field);
        pdf_obj* value = inherited(ctx, chain, PDF_NAME(V));
        // A signature field's /V is a dictionary once it has been signed. The signature itself is
        // not verified here.
        field.is_signed = field.kind == FieldKind::Signature && call(ctx, pdf_is_dict, value);
        // The form of /V depends on the field: a name for buttons, a string for text, and an array
        // for a list with several choices, which become lines: [(A) (B)] gives "A\nB". The length
        // of anything but an array is 0, so the loop then does nothing.
        if (call(ctx, pdf_is_name, value)) field.value = name_text(call(ctx, pdf_to_name, value));
        if (call(ctx, pdf_is_string, value)) field.value = text_of(ctx, value);
        for (int i = 0, n = call(ctx, pdf_array_len, value); i < n; ++i)
            field.value += (i ? QStringLiteral("\n") : QString()) + text_of(ctx, call(ctx, pdf_array_get, value, i));
        if (field.kind == FieldKind::ListBox || field.kind == FieldKind::ComboBox) read_options(chain, field);
        return field;
    }

    // /Opt: texts, or [stored, shown] pairs.
    void read_options(const std::vector<pdf_obj*>& chain, FormField& field) {
        pdf_obj* options = inherited(ctx, chain, PDF_NAME(Opt));
        for (int i = 0, n = call(ctx, pdf_array_len, options); i < n; ++i) {
            pdf_obj* option = call(ctx, pdf_array_get, options, i);
            const bool pair = call(ctx, pdf_is_array, option);
            // Both lists get one item per option, so their indexes agree. The pair [(13) (Tokyo)]
            // stores "13" and shows "Tokyo"; a plain text goes into both.
            field.option_values << text_of(ctx, pair ? call(ctx, pdf_array_get, option, 0) : option);
            field.options << text_of(ctx, pair ? call(ctx, pdf_array_get, option, 1) : option);
        }
    }
};

}  // namespace

// A negative `count` reads to the end of the document. With 10 pages, first 8 and count 5 read
// pages 8 and 9, which become places 0 and 1.
Form Form::read(const Document& document, int first, int count) {
    auto data = std::make_shared<Data>();
    // The form writes to the document later, hence the cast from const. Sharing the data keeps the
    // document's objects alive as long as the form.
    data->document = std::const_pointer_cast<DocumentData>(document.shared_data());
    Reader reader{*data, data->ctx(), {}, {}, nullptr};
    // Null when the document has no /AcroForm; its defaults then read as missing, and widgets on
    // the pages are still gathered.
    reader.acroform = call(reader.ctx, pdf_dict_getp, call(reader.ctx, pdf_trailer, data->document->doc.get()), "Root/AcroForm");
    const int last = count < 0 ? document.page_count() : std::min(document.page_count(), first + count);
    for (int i = first; i < last; ++i) {
        try {
            reader.read_page(i, i - first);
        } catch (const PdfError&) {
            // One broken page does not end the reading: what was gathered from it before the
            // failure stays, and the next page follows.
            reader.note(QStringLiteral("%1 ページ目の入力欄を読めません").arg(i - first + 1));
        }
    }
    return Form(std::move(data));
}

const std::vector<FormField>& Form::fields() const {
    return data_->fields;
}

QStringList Form::problems() const {
    return data_->problems;
}

// Takes the full dotted name; the index it returns is the one set_text and set_state expect.
std::optional<size_t> Form::find(const QString& name) const {
    const auto found = data_->by_name.find(name);
    return found == data_->by_name.end() ? std::nullopt : std::optional<size_t>(*found);
}

bool Form::is_signed() const {
    return std::any_of(data_->fields.begin(), data_->fields.end(), [](const FormField& f) { return f.is_signed; });
}

namespace {

WidgetBox box_of(fz_context* ctx, pdf_obj* widget) {
    const fz_rect rect = call(ctx, pdf_dict_get_rect, widget, PDF_NAME(Rect));
    WidgetBox box;
    box.size = QSizeF(std::max(0.0f, rect.x1 - rect.x0), std::max(0.0f, rect.y1 - rect.y0));
    pdf_obj* look = call(ctx, pdf_dict_get, widget, PDF_NAME(MK));
    box.background = colour_of(ctx, call(ctx, pdf_dict_get, look, PDF_NAME(BG)));
    box.border = colour_of(ctx, call(ctx, pdf_dict_get, look, PDF_NAME(BC)));
    pdf_obj* width = call(ctx, pdf_dict_getp, widget, "BS/W");
    // The border has a width only where it has a colour: without /BC it is 0, whatever /BS says,
    // and with /BC but no /BS/W it is the format's default of 1.
    box.border_width = box.border ? (width ? call(ctx, pdf_to_real, width) : 1.0) : 0.0;
    return box;
}

}  // namespace

// Records the stored value and has `paint` draw it once for each widget, as the same field may
// appear in boxes of different sizes. The widget dictionaries stay as they are until write_values.
// An index out of range throws from at().
void Form::set_text(size_t index, const QString& stored,
                    const std::function<void(PageWriter&, const WidgetBox&)>& paint) {
    Data& d = *data_;
    fz_context* ctx = d.ctx();
    Data::Entry& entry = d.entries.at(index);
    entry.new_value = d.own(call(ctx, pdf_new_text_string, stored.toUtf8().constData()));
    for (Data::Widget& widget : entry.widgets) {
        const WidgetBox box = box_of(ctx, widget.obj.get());
        PageWriter writer(d.document, box.size);
        paint(writer, box);
        // The finished appearance is passed to d.own to be held by a handle; setting the field
        // again replaces it.
        widget.new_look = d.own(writer.finish_appearance());
    }
    d.fields[index].value = stored;
}

// A tick in a box, a dot in a round button, nothing when off.
pdf_obj* Form::drawn_state(const std::shared_ptr<DocumentData>& document, QSizeF size, bool on, bool round) {
    PageWriter writer(document, size);
    if (on) {
        const double w = size.width();
        const double h = size.height();
        const double side = std::min(w, h);
        if (round) {
            // The stroke is twice as wide as the radius and so closes the middle. With a side of
            // 12, radius 2 and stroke 4 cover everything from the centre out to 4.
            writer.add_circle({0, 0}, {w / 2, h / 2}, side / 6, side / 3, {});
        } else {
            // Never thinner than one point. In a box of 10 x 10 the tick runs from (2, 5) down to
            // (4.2, 7.5) and up to (8.2, 2), with y counted downwards and a stroke of 1.25.
            const double stroke = std::max(1.0, side / 8);
            writer.add_line({0, 0}, {w / 2 - side * 0.3, h / 2}, {w / 2 - side * 0.08, h / 2 + side * 0.25}, stroke, {});
            writer.add_line({0, 0}, {w / 2 - side * 0.08, h / 2 + side * 0.25}, {w / 2 + side * 0.32, h / 2 - side * 0.3},
                            stroke, {});
        }
    }
    // When off, the result is an appearance with nothing drawn in it, which write_values needs for
    // the Off state.
    return writer.finish_appearance();
}

namespace {

// /N must be a dictionary of states and not a single stream, and the state's own entry must be a
// stream that can be drawn.
bool has_state(fz_context* ctx, pdf_obj* widget, const QByteArray& state) {
    pdf_obj* normal = call(ctx, pdf_dict_getp, widget, "AP/N");
    return call(ctx, pdf_is_dict, normal) && !call(ctx, pdf_is_stream, normal) &&
           call(ctx, pdf_is_stream, call(ctx, pdf_dict_gets, normal, state.constData()));
}

}  // namespace

// `option` is an index into the states gathered by read_widget; none means Off. An index beyond
// them throws, and so does a negative one, which becomes a huge number in the cast.
void Form::set_state(size_t index, std::optional<int> option) {
    Data& d = *data_;
    fz_context* ctx = d.ctx();
    Data::Entry& entry = d.entries.at(index);
    const QByteArray chosen = option ? entry.states.at(size_t(*option)) : QByteArray("Off");
    entry.new_value = d.own(call(ctx, pdf_new_name, chosen.constData()));
    const bool round = d.fields[index].kind == FieldKind::Radio;
    for (Data::Widget& widget : entry.widgets) {
        // Every button of the field gets a state, so choosing one radio button switches the others
        // off. Buttons that share the chosen state go on together.
        widget.new_state = option && widget.on_state == chosen ? chosen : QByteArray("Off");
        // A look is drawn only for a button that has none for its on-state, and it is kept for
        // later calls. It is drawn as on even when the button is now off, because it belongs to
        // the on-state.
        if (!has_state(ctx, widget.obj.get(), widget.on_state) && !widget.new_look)
            widget.new_look = d.own(drawn_state(d.document, box_of(ctx, widget.obj.get()).size, true, round));
    }
    d.fields[index].value = name_text(chosen);
}

void Form::write_values() {
    Data& d = *data_;
    fz_context* ctx = d.ctx();
    pdf_document* doc = d.document->doc.get();
    for (size_t i = 0; i < d.entries.size(); ++i) {
        Data::Entry& entry = d.entries[i];
        if (!entry.new_value) continue;
        // One field may be spread over several dictionaries of the same name; all of them need the
        // value, or viewers could show different ones.
        for (const ObjHandle& terminal : entry.terminals) call(ctx, pdf_dict_put, terminal.get(), PDF_NAME(V), entry.new_value.get());
        for (const Data::Widget& widget : entry.widgets) {
            pdf_obj* obj = widget.obj.get();
            if (widget.new_state) {
                const ObjHandle state = d.own(call(ctx, pdf_new_name, widget.new_state->constData()));
                call(ctx, pdf_dict_put, obj, PDF_NAME(AS), state.get());
            }
            // A button with its own appearances needs only the new /AS; its /AP stays as it is.
            if (!widget.new_look) continue;
            const ObjHandle ap = d.own(call(ctx, pdf_new_dict, doc, 1));
            if (widget.new_state) {
                // The button's states: its on-state drawn, off drawn empty.
                const ObjHandle states = d.own(call(ctx, pdf_new_dict, doc, 2));
                // /Off must be there as a drawn but empty appearance, so that the button has
                // something to show in either state.
                const ObjHandle off = d.own(drawn_state(d.document, box_of(ctx, obj).size, false, false));
                call(ctx, pdf_dict_puts, states.get(), widget.on_state.constData(), widget.new_look.get());
                call(ctx, pdf_dict_put, states.get(), PDF_NAME(Off), off.get());
                call(ctx, pdf_dict_put, ap.get(), PDF_NAME(N), states.get());
            } else {
                call(ctx, pdf_dict_put, ap.get(), PDF_NAME(N), widget.new_look.get());
            }
            // Replaces the whole /AP, so older rollover and pressed appearances go with the old
            // normal one.
            call(ctx, pdf_dict_put, obj, PDF_NAME(AP), ap.get());
        }
    }
    pdf_obj* acroform = call(ctx, pdf_dict_getp, call(ctx, pdf_trailer, doc), "Root/AcroForm");
    // NeedAppearances asks viewers to build the appearances themselves, which would put their
    // drawing in place of the ones written here.
    if (call(ctx, pdf_is_dict, acroform)) call(ctx, pdf_dict_dels, acroform, "NeedAppearances");
}

// The normal appearance a widget shows: as set, or its stream, or its state's.
pdf_obj* shown_appearance(fz_context* ctx, pdf_obj* widget, const Form::Data::Widget* set) {
    // A drawn button look is the on-state's, so it counts only when the button is on. A text
    // widget has no new_state, and its new look always counts.
    if (set && set->new_look && (!set->new_state || *set->new_state == set->on_state)) return set->new_look.get();
    pdf_obj* normal = call(ctx, pdf_dict_getp, widget, "AP/N");
    if (call(ctx, pdf_is_stream, normal)) return normal;
    // Without a new state the widget's current /AS chooses. A state with no stream, as Off often
    // is, gives null and nothing is drawn.
    pdf_obj* state = set && set->new_state ? call(ctx, pdf_dict_gets, normal, set->new_state->constData())
                                           : call(ctx, pdf_dict_get, normal, call(ctx, pdf_dict_get, widget, PDF_NAME(AS)));
    return call(ctx, pdf_is_stream, state) ? state : nullptr;
}

// The matrix that puts an appearance's box, as its own matrix turns it,
// onto the widget's rectangle (the algorithm viewers draw widgets by).
std::optional<std::array<double, 6>> placement(fz_context* ctx, pdf_obj* widget, pdf_obj* appearance) {
    const fz_rect rect = call(ctx, pdf_dict_get_rect, widget, PDF_NAME(Rect));
    const fz_rect bbox = call(ctx, pdf_dict_get_rect, appearance, PDF_NAME(BBox));
    const fz_matrix own = call(ctx, pdf_dict_get_matrix, appearance, PDF_NAME(Matrix));
    const fz_rect turned = fz_transform_rect(bbox, own);
    const float w = turned.x1 - turned.x0;
    const float h = turned.y1 - turned.y0;
    // Written as !(w > 0) so that a width that is not a number is refused too. An empty box would
    // otherwise lead to a division by zero.
    if (!(w > 0) || !(h > 0) || fz_is_empty_rect(rect)) return std::nullopt;
    const double sx = (rect.x1 - rect.x0) / w;
    const double sy = (rect.y1 - rect.y0) / h;
    // A box of 100 x 20 at the origin, put on the rectangle from (50, 700) to (250, 740), gives a
    // scale of 2 both ways and an offset of 50 and 700. The appearance's own matrix is not part of
    // the result, as drawing a form XObject applies it already.
    return std::array<double, 6>{sx, 0, 0, sy, rect.x0 - turned.x0 * sx, rect.y0 - turned.y0 * sy};
}

namespace {

void drop_from(fz_context* ctx, pdf_document* doc) {
    call(ctx, pdf_dict_del, call(ctx, pdf_dict_get, call(ctx, pdf_trailer, doc), PDF_NAME(Root)), PDF_NAME(AcroForm));
}

}  // namespace

// Turns widgets into page content. `writer_for` is asked once for each page that has widgets, by
// its place in the range read. Values set before are drawn from their recorded looks, so
// write_values need not have run.
void Form::flatten(const std::function<PageWriter&(int)>& writer_for, bool drop_form) {
    Data& d = *data_;
    fz_context* ctx = d.ctx();
    pdf_document* doc = d.document->doc.get();
    const std::unordered_map<pdf_obj*, const Data::Widget*> read = d.widgets_by_dict();
    for (const auto& [place, listed] : d.pages) {
        PageWriter& writer = writer_for(place);
        for (const ObjHandle& widget : listed.widgets) {
            const int flags = call(ctx, pdf_dict_get_int, widget.get(), PDF_NAME(F));
            // A hidden widget is not drawn, but it is still removed with the others below.
            if (flags & (HIDDEN | NO_VIEW)) continue;
            // The table is keyed by the dictionaries themselves, so a reference must be resolved
            // before the lookup. Widgets that were left out as fields are not found and show what
            // the file gives them.
            const auto set = read.find(call(ctx, pdf_resolve_indirect, widget.get()));
            pdf_obj* appearance = shown_appearance(ctx, widget.get(), set == read.end() ? nullptr : set->second);
            if (const auto matrix = appearance ? placement(ctx, widget.get(), appearance) : std::nullopt)
                writer.add_underlay(appearance, *matrix);
        }
        // A new list of what is not a widget: pages that share the list keep theirs.
        pdf_obj* annots = call(ctx, pdf_dict_get, listed.page.get(), PDF_NAME(Annots));
        const ObjHandle kept = d.own(call(ctx, pdf_new_array, doc, 4));
        for (int i = 0, n = call(ctx, pdf_array_len, annots); i < n; ++i) {
            pdf_obj* annot = call(ctx, pdf_array_get, annots, i);
            if (!call(ctx, pdf_name_eq, call(ctx, pdf_dict_get, annot, PDF_NAME(Subtype)), PDF_NAME(Widget)))
                call(ctx, pdf_array_push, kept.get(), annot);
        }
        // An empty list is not written; the page simply loses its /Annots.
        if (call(ctx, pdf_array_len, kept.get()) > 0)
            call(ctx, pdf_dict_put, listed.page.get(), PDF_NAME(Annots), kept.get());
        else
            call(ctx, pdf_dict_del, listed.page.get(), PDF_NAME(Annots));
    }
    // Fields on pages outside the range read may still need /AcroForm, so the caller decides when
    // it goes.
    if (drop_form) drop_from(ctx, doc);
}

// Removes the form from the catalog without reading any fields; the widgets in the pages' /Annots
// stay. Throws PdfError when the document is closed.
void Form::drop(const Document& document) {
    drop_from(document.data().ctx(), document.data().doc.get());
}

}  // namespace kakiro::pdf
