/*
 * Writes values into a PDF form's own fields and paints how they look. `fill` finds the field by
 * name and passes it on by kind. Texts and choices give `form_.set_text` a callback that paints
 * through a TextBox, while check boxes and radios only switch state. A false result means nothing
 * was written and a warning says why. `draw_missing` sends values the form already holds down the
 * same path.
 */
#include "engine/filling/form_filling.h"

#include <algorithm>

#include "engine/filling/box_layout.h"
#include "engine/filling/line_breaking.h"
#include "engine/filling/text_runs.h"
#include "engine/fonts/embedded_face.h"

namespace kakiro {
namespace {

// Makes typed words match whatever their width, case or outer blanks: 「 ＹＥＳ 」 becomes "yes". Both
// sides of a comparison must go through it.
QString comparable(const QString& text) {
    return text.trimmed().normalized(QString::NormalizationForm_KC).toCaseFolded();
}

// Acrobat's smallest automatic size, and its largest for a multi-line box.
constexpr double SMALLEST_SIZE = 4;
constexpr double LARGEST_WRAPPED = 12;
constexpr double LINE_SPACING = 1.15;

// Measures for one widget of a field, in points from the widget's top-left corner. It holds
// references, so it must not outlive the field and box it is made from.
struct TextBox {
    const pdf::FormField& field;
    const pdf::WidgetBox& box;
    const EmbeddedFace* embedded;

    double padding() const { return 1 + box.border_width; }
    // At least one point is left, so a tiny widget or a thick border gives no zero or negative
    // room to size text by.
    double inner_width() const { return std::max(1.0, box.size.width() - 2 * padding()); }
    double inner_height() const { return std::max(1.0, box.size.height() - 2 * padding()); }
    double width_of(const QString& text, double size) const { return written_width(text, size, embedded); }

    double x_for(const QString& line, double size) const {
        // Negative when the line is too wide: centred text then spills on both sides,
        // right-aligned text on the left.
        const double free = inner_width() - width_of(line, size);
        if (field.alignment == 1) return padding() + free / 2;
        if (field.alignment == 2) return padding() + free;
        return padding();
    }

    // One line, as large as the box's height and width allow when auto.
    double single_size(const QString& text) const {
        if (field.font_size > 0) return field.font_size;
        const double by_height = inner_height() / LINE_SPACING;
        const double width = width_of(text, by_height);
        // Width grows in proportion to size, so one measurement is enough. With 100 by 23 points
        // inside, the height allows 20 pt; a text 160 wide at that size comes down to 12.5 pt.
        const double size = width > inner_width() ? by_height * inner_width() / width : by_height;
        return std::max(SMALLEST_SIZE, size);
    }

    // Lines wrapped in the box, as large as fit (at most 12 pt) when auto.
    BoxLayout wrapped(const QString& text) const {
        const bool automatic = field.font_size <= 0;
        // A size set by the form is also given as the minimum, so such text wraps but never
        // shrinks.
        const BoxStyle style{automatic ? std::min(LARGEST_WRAPPED, inner_height() / LINE_SPACING) : field.font_size,
                             automatic ? SMALLEST_SIZE : field.font_size, field.alignment, 0, LINE_SPACING};
        return lay_out_in_box(text, QSizeF(inner_width(), inner_height()), style,
                              [this](QStringView piece, double size) { return width_of(piece.toString(), size); });
    }
};

void paint_frame(pdf::PageWriter& writer, const pdf::WidgetBox& box) {
    // A stroke lies half on each side of its path, so the rectangle is drawn in by half the border
    // to keep the whole border inside the widget.
    const double half = box.border_width / 2;
    writer.add_rectangle({0, 0}, QRectF(half, half, box.size.width() - box.border_width, box.size.height() - box.border_width),
                         box.background, box.border, box.border_width);
}

// Writes `text` as `field` shows it; false when it does not fit its box
// even at the smallest size.
bool paint_text(pdf::PageWriter& writer, const TextBox& t, const QString& text) {
    // The background goes first, or it would cover the text.
    paint_frame(writer, t.box);
    const pdf::TextInk ink{t.field.colour, 1};
    const double height = t.box.size.height();
    if (t.field.kind == pdf::FieldKind::CombText) {
        // Cells share the full widget width, border included: 200 points for 10 characters give
        // cells of 20, and an automatic size of at most 18.
        const double cell = t.box.size.width() / t.field.max_len;
        const double size = t.field.font_size > 0 ? t.field.font_size
                                                  : std::max(SMALLEST_SIZE, std::min(t.inner_height() / LINE_SPACING, cell * 0.9));
        // fill_text has already cut the value to `max_len`, so no character is dropped here.
        for (const CellChar& c : lay_out_cells(text, t.field.max_len, false, false).chars) {
            // Each character is centred in its cell by its own width. The baseline sits below the
            // middle: at 10 pt in a widget 20 high it is at 13.2.
            const QPointF at(cell * c.cell + (cell - t.width_of(c.text, size)) / 2, height / 2 + size * CENTRED_BASELINE_DROP_EM);
            insert_inked_text(writer, {0, 0}, at, c.text, size, t.embedded, ink);
        }
        return true;
    }
    if (t.field.kind == pdf::FieldKind::MultilineText) {
        // The layout starts at the inner corner, so the padding is added back to each line.
        const BoxLayout layout = t.wrapped(text);
        for (const LaidLine& line : layout.lines)
            insert_inked_text(writer, {0, 0}, line.origin + QPointF(t.padding(), t.padding()), line.text, layout.size, t.embedded, ink);
        return !layout.overflow_line;
    }
    const QString line = one_line(text);
    const double size = t.single_size(line);
    insert_inked_text(writer, {0, 0}, QPointF(t.x_for(line, size), height / 2 + size * CENTRED_BASELINE_DROP_EM), line, size,
                      t.embedded, ink);
    // Can fail at a size set by the form or at the automatic minimum; the small allowance absorbs
    // rounding, as a shrunk line is exactly as wide as the room.
    return t.width_of(line, size) <= t.inner_width() + 0.01;
}

// A list box: its options a line each, the chosen one marked as viewers mark it.
void paint_list(pdf::PageWriter& writer, const TextBox& t, int chosen) {
    paint_frame(writer, t.box);
    const double size = t.field.font_size > 0 ? t.field.font_size : LARGEST_WRAPPED;
    const pdf::Rgb marked{0.6, 0.75, 0.85};
    for (qsizetype i = 0; i < t.field.options.size(); ++i) {
        const double top = t.padding() + double(i) * size * LINE_SPACING;
        // The mark is painted before its option's text so that it lies beneath. A `chosen` of -1
        // matches no row and marks nothing.
        if (i == chosen) writer.add_rectangle({0, 0}, QRectF(t.padding(), top, t.inner_width(), size * LINE_SPACING), marked, {}, 0);
        insert_inked_text(writer, {0, 0}, QPointF(t.padding() + 1, top + size * ASCENT_EM), t.field.options[i], size,
                          t.embedded, {t.field.colour, 1});
    }
}

QString options_text(const pdf::FormField& field) {
    return field.options.join(QStringLiteral("、"));
}

}  // namespace

// The kind in Japanese for display; a comb also tells its number of characters. The switch has no
// default, so a compiler can point out a new kind that lacks a name.
QString field_kind_name(const pdf::FormField& field) {
    switch (field.kind) {
    case pdf::FieldKind::Text:
        return QStringLiteral("テキスト");
    case pdf::FieldKind::MultilineText:
        return QStringLiteral("複数行テキスト");
    case pdf::FieldKind::CombText:
        return QStringLiteral("マス目（%1 文字）").arg(field.max_len);
    case pdf::FieldKind::CheckBox:
        return QStringLiteral("チェックボックス");
    case pdf::FieldKind::Radio:
        return QStringLiteral("ラジオボタン");
    case pdf::FieldKind::ListBox:
        return QStringLiteral("リスト");
    case pdf::FieldKind::ComboBox:
        return QStringLiteral("コンボボックス");
    case pdf::FieldKind::PushButton:
        return QStringLiteral("ボタン");
    case pdf::FieldKind::Signature:
        return QStringLiteral("署名");
    }
    return {};
}

// Reads a value as ticked, unticked or, when absent, not understood. The box's own state names are
// tried before the OFF words, so a box whose on state is called "No" is ticked by "no". An empty
// or blank value unticks unless a state name matches it.
std::optional<bool> ticks(const QString& value, const QStringList& on_states) {
    static const QStringList ON{"はい", "有", "✓", "✔", "○", "〇", "◯", "レ", "済", "1", "true", "yes", "on"};
    static const QStringList OFF{"いいえ", "無", "0", "false", "no", "off", ""};
    const QString word = comparable(value);
    if (ON.contains(word)) return true;
    for (const QString& state : on_states)
        if (comparable(state) == word) return true;
    if (OFF.contains(word)) return false;
    return std::nullopt;
}

std::optional<int> chosen_option(const QString& value, const QStringList& options, const QStringList& values) {
    // Exact matches in both lists come before loose ones, so options "A" and "a" can be told
    // apart: "a" picks the second, while a full-width 「Ａ」 matches only loosely and picks the
    // first. Labels go before stored values, and the earliest of equal entries wins.
    for (const QStringList* list : {&options, &values}) {
        for (qsizetype i = 0; i < list->size(); ++i)
            if ((*list)[i] == value) return int(i);
    }
    const QString wanted = comparable(value);
    for (const QStringList* list : {&options, &values}) {
        for (qsizetype i = 0; i < list->size(); ++i)
            if (comparable((*list)[i]) == wanted) return int(i);
    }
    return std::nullopt;
}

// True means a value was written, though perhaps cut or too large for its box, which adds a
// warning as well.
bool FormFilling::fill(const QString& name, const QString& value, QStringList& warnings) {
    const std::optional<size_t> index = form_.find(name);
    if (!index) {
        warnings << QStringLiteral("PDFに入力欄「%1」がありません").arg(name);
        return false;
    }
    switch (form_.fields()[*index].kind) {
    case pdf::FieldKind::Text:
    case pdf::FieldKind::MultilineText:
    case pdf::FieldKind::CombText:
        return fill_text(*index, value, warnings);
    case pdf::FieldKind::ListBox:
    case pdf::FieldKind::ComboBox:
        return fill_choice(*index, value, warnings);
    case pdf::FieldKind::CheckBox:
    case pdf::FieldKind::Radio:
        return fill_button(*index, value, warnings);
    case pdf::FieldKind::PushButton:
    case pdf::FieldKind::Signature:
        break;
    }
    warnings << QStringLiteral("入力欄「%1」はボタンか署名の欄のため記入できません").arg(name);
    return false;
}

// Paints fields that hold a value but have a widget without an appearance, by filling them with
// that same value. Names in `set` are skipped whether or not their fill succeeded, so an old value
// is not put in place of the one asked for.
void FormFilling::draw_missing(const std::map<QString, QString>& set, QStringList& warnings) {
    for (const pdf::FormField& field : form_.fields()) {
        const bool lacking = std::any_of(field.widgets.begin(), field.widgets.end(),
                                         [](const pdf::FormWidget& w) { return !w.has_appearance; });
        if (lacking && field.writes_text() && !field.value.isEmpty() && !set.count(field.name))
            fill(field.name, field.value, warnings);
    }
}

bool FormFilling::fill_text(size_t index, QString value, QStringList& warnings) {
    const pdf::FormField& field = form_.fields()[index];
    // Counted in code points, so a kanji stored as a surrogate pair is one character and is never
    // cut in half. A `max_len` of 0 sets no limit.
    const qsizetype length = value.toUcs4().size();
    if (field.max_len > 0 && length > field.max_len) {
        // Built before the cut, so the warning quotes the full value: 「12345」 with a limit of 3 is
        // named whole and written as 「123」.
        warnings << QStringLiteral("入力欄「%1」は %2 文字までのため、「%3」を %2 文字で切って記入しました")
                        .arg(field.name)
                        .arg(field.max_len)
                        .arg(value);
        const QList<uint> kept = value.toUcs4().mid(0, field.max_len);
        value = QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size());
    }
    bool fits = true;
    form_.set_text(index, value, [&](pdf::PageWriter& writer, const pdf::WidgetBox& box) {
        // paint_text stands left of && so that a widget is still painted after an earlier one did
        // not fit. `fits` ends up true only if the text fits every widget painted.
        fits = paint_text(writer, TextBox{field, box, embedded_}, value) && fits;
    });
    if (!fits) warnings << QStringLiteral("入力欄「%1」に「%2」が収まりません").arg(field.name, value);
    return true;
}

bool FormFilling::fill_choice(size_t index, const QString& value, QStringList& warnings) {
    const pdf::FormField& field = form_.fields()[index];
    // A blank value stands for no choice, as -1, and clears the field; an absent result means the
    // value matched no option.
    const std::optional<int> chosen = value.trimmed().isEmpty() ? std::optional<int>(-1)
                                                                : chosen_option(value, field.options, field.option_values);
    if (!chosen) {
        warnings << QStringLiteral("入力欄「%1」に「%2」は選べません（選べる値: %3）").arg(field.name, value, options_text(field));
        return false;
    }
    // The form stores the option's value while the page shows its label. Both are taken at one
    // index, so the two lists must run in parallel.
    const QString stored = *chosen < 0 ? QString() : field.option_values[*chosen];
    const QString shown = *chosen < 0 ? QString() : field.options[*chosen];
    form_.set_text(index, stored, [&](pdf::PageWriter& writer, const pdf::WidgetBox& box) {
        const TextBox t{field, box, embedded_};
        if (field.kind == pdf::FieldKind::ListBox)
            paint_list(writer, t, *chosen);
        else
            paint_text(writer, t, shown);
    });
    return true;
}

bool FormFilling::fill_button(size_t index, const QString& value, QStringList& warnings) {
    const pdf::FormField& field = form_.fields()[index];
    if (field.kind == pdf::FieldKind::CheckBox) {
        // For a check box, `options` holds the names of its on states, which `ticks` accepts
        // beside the usual words.
        const std::optional<bool> on = ticks(value, field.options);
        if (!on) {
            warnings << QStringLiteral("入力欄「%1」に「%2」は選べません（選べる値: はい / いいえ、%3）")
                            .arg(field.name, value, options_text(field));
            return false;
        }
        // Ticking selects the first state; no index turns the box off.
        form_.set_state(index, *on ? std::optional<int>(0) : std::nullopt);
        return true;
    }
    // Blank clears the whole group, and must be caught before the search, where it would normally
    // match no option and be refused.
    if (value.trimmed().isEmpty()) {
        form_.set_state(index, std::nullopt);
        return true;
    }
    const std::optional<int> chosen = chosen_option(value, field.options, field.option_values);
    if (!chosen) {
        warnings << QStringLiteral("入力欄「%1」に「%2」は選べません（選べる値: %3）").arg(field.name, value, options_text(field));
        return false;
    }
    // The option's position is also the index of the state to switch on, whether the label or the
    // stored value matched.
    form_.set_state(index, chosen);
    return true;
}

}  // namespace kakiro
