/*
 * Builds two groups of form widgets, one for text kept in a box and one for check marks and
 * choices, and trades their values with a FieldInputs. `load` fills the widgets, `read` copies
 * them back, and an edit calls the `changed` callback given at construction. Nothing here repaints
 * a preview by itself: the caller passes a Field to `show_preview`, which draws from that record
 * and not from the widgets. The drawing goes through the shared mark painting functions, scaled to
 * a pixmap of fixed size.
 */
#include "editor/shaped_panels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "editor/icon_buttons.h"
#include "editor/mark_painting.h"
#include "engine/filling/shaped_fields.h"
#include "engine/records/field.h"
#include "shell/colours.h"

namespace kakiro {
namespace {

constexpr int PREVIEW_W = 300;
constexpr int PREVIEW_H = 110;
constexpr int PREVIEW_MARGIN = 6;
constexpr double MAX_PREVIEW_ZOOM = 4;
constexpr int OPTION_TEXT_PX = 16;
// The first entry is also what `MarkPanel::load` falls back to for a mark not listed here.
constexpr std::array<const char*, 5> MARKS{"✓", "レ", "×", "■", "●"};

QPixmap blank_preview() {
    QPixmap picture(PREVIEW_W, PREVIEW_H);
    picture.fill(Qt::white);
    return picture;
}

// A box fitted into the preview, centred; its zoom, pixels a point.
double fitted_zoom(QSizeF box) {
    // The tighter side decides: a box of 144 x 28 points allows 288 / 144 = 2 across and 98 / 28 =
    // 3.5 down, so 2. A box of 12 x 12 would fit at about 8 and is held to 4.
    return std::min({(PREVIEW_W - 2.0 * PREVIEW_MARGIN) / box.width(), (PREVIEW_H - 2.0 * PREVIEW_MARGIN) / box.height(),
                     MAX_PREVIEW_ZOOM});
}

// `size` is in preview pixels, already multiplied by the zoom: 288 x 56 lands at (6, 27).
QRectF centred(QSizeF size) {
    return QRectF(QPointF((PREVIEW_W - size.width()) / 2, (PREVIEW_H - size.height()) / 2), size);
}

void outline(QPainter& painter, const QRectF& box) {
    painter.setPen(QPen(colour::GRAY70, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
}

QDoubleSpinBox* spin(QWidget* parent, double low, double high, double step, const QString& suffix) {
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(low, high);
    box->setSingleStep(step);
    box->setDecimals(1);
    box->setSuffix(suffix);
    return box;
}

// `load` and `read` exchange the bare index, so the order of the items is part of the stored
// meaning: reordering them would change what existing values select.
QComboBox* words(QWidget* parent, std::initializer_list<const char*> items) {
    auto* box = new QComboBox(parent);
    for (const char* item : items) box->addItem(QString::fromUtf8(item));
    return box;
}

void row(QGridLayout* grid, int at, std::initializer_list<QWidget*> widgets) {
    int column = 0;
    for (QWidget* widget : widgets) grid->addWidget(widget, at, column++, Qt::AlignLeft);
}

QLabel* label(const char* text, QWidget* parent) {
    return new QLabel(QString::fromUtf8(text), parent);
}

}  // namespace

// The signals are connected last, because setting a range or adding the first item already changes
// a value: a spin box moves from 0 to 2 when its range becomes 2 to 600. Connected earlier,
// `changed` would run on a half-built section.
BoxSection::BoxSection(QWidget* parent, std::function<void()> changed) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 0);
    boxed = new QCheckBox(QStringLiteral("枠に収める（折り返し・縮小・マス目）"), this);
    column->addWidget(boxed);
    details_ = new QWidget(this);
    auto* grid = new QGridLayout(details_);
    grid->setContentsMargins(18, 0, 0, 0);
    width_mm = spin(details_, 2, 600, 1, QStringLiteral(" mm"));
    height_mm = spin(details_, 2, 600, 1, QStringLiteral(" mm"));
    min_size = spin(details_, 1, 72, 0.5, QStringLiteral(" pt"));
    line_spacing = spin(details_, 0.5, 5, 0.1, QStringLiteral(" 倍"));
    align = words(details_, {"左", "中央", "右"});
    valign = words(details_, {"上", "中央", "下"});
    cells = new QSpinBox(details_);
    cells->setRange(0, 99);
    // Qt shows this text in place of the minimum, so 0 cells appears as a word while `value()`
    // still returns 0.
    cells->setSpecialValueText(QStringLiteral("なし"));
    digits_only = new QCheckBox(QStringLiteral("数字だけ"), details_);
    sample = new QLineEdit(details_);
    sample->setFixedWidth(character_width(sample, 30));
    sample->setPlaceholderText(QStringLiteral("例: 大阪府大阪市北区梅田1-1-1"));
    preview = new QLabel(details_);
    preview->setFixedSize(PREVIEW_W, PREVIEW_H);
    row(grid, 0, {label("幅:", details_), width_mm, label("高さ:", details_), height_mm});
    row(grid, 1, {label("横:", details_), align, label("縦:", details_), valign});
    row(grid, 2, {label("最小:", details_), min_size, label("行間:", details_), line_spacing});
    row(grid, 3, {label("マス目:", details_), cells, digits_only});
    row(grid, 4, {label("試し書き:", details_)});
    // Spans columns 1 to 3 beside its label, which `row` can't do as it gives each widget one
    // column.
    grid->addWidget(sample, 4, 1, 1, 3, Qt::AlignLeft);
    grid->addWidget(preview, 5, 0, 1, 4, Qt::AlignLeft);
    column->addWidget(details_);
    connect(boxed, &QCheckBox::toggled, this, [this, changed] {
        // The details are shown or hidden before the callback runs, so it finds the section in its
        // new state.
        enable();
        changed();
    });
    for (QDoubleSpinBox* box : {width_mm, height_mm, min_size, line_spacing})
        connect(box, &QDoubleSpinBox::valueChanged, this, changed);
    for (QComboBox* box : {align, valign}) connect(box, &QComboBox::currentIndexChanged, this, changed);
    connect(cells, &QSpinBox::valueChanged, this, changed);
    connect(digits_only, &QCheckBox::toggled, this, changed);
    connect(sample, &QLineEdit::textChanged, this, changed);
    enable();
}

// Hiding keeps the values: ticking the box again brings back what was entered.
void BoxSection::enable() {
    details_->setVisible(boxed->isChecked());
}

// These setters emit the same signals as a user's edit, so `changed` may run several times during
// a load, while later widgets still hold their former values.
void BoxSection::load(const FieldInputs& in) {
    boxed->setChecked(in.boxed);
    width_mm->setValue(in.box_w_mm);
    height_mm->setValue(in.box_h_mm);
    min_size->setValue(in.min_size);
    align->setCurrentIndex(in.align);
    valign->setCurrentIndex(in.valign);
    line_spacing->setValue(in.line_spacing);
    cells->setValue(in.cells);
    digits_only->setChecked(in.digits_only);
    sample->setText(in.sample);
    // `toggled` stays silent when the tick doesn't change, so the visibility is set here in either
    // case.
    enable();
}

// The details are read even when the box is unticked, so `in` keeps them along with `boxed` false.
void BoxSection::read(FieldInputs& in) const {
    in.boxed = boxed->isChecked();
    in.box_w_mm = width_mm->value();
    in.box_h_mm = height_mm->value();
    in.min_size = min_size->value();
    in.align = align->currentIndex();
    in.valign = valign->currentIndex();
    in.line_spacing = line_spacing->value();
    in.cells = cells->value();
    in.digits_only = digits_only->isChecked();
    in.sample = sample->text();
}

void BoxSection::show_preview(const Field& record, const QString& text) {
    const std::optional<QRectF> box = record.box();
    // Without a box there is nothing to scale, and the label keeps the picture it had.
    if (!box) return;
    QPixmap picture = blank_preview();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const double zoom = fitted_zoom(box->size());
    const QRectF shown = centred(box->size() * zoom);
    outline(painter, shown);
    // No embedded face is passed, so the text is laid out without one and drawn in the default
    // font.
    paint_boxed_text(painter, shown.topLeft(), record, text, zoom, nullptr);
    preview->setPixmap(picture);
}

// Both kinds of entries are created whatever `choice` is, so `load` and the connections need no
// null checks; only those of the panel's own kind enter the grid.
MarkPanel::MarkPanel(QWidget* parent, bool choice, std::function<void()> changed) : QWidget(parent), choice_(choice) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);  // the labels as narrow as they are
    label_entry = new QLineEdit(this);
    value_entry = new QLineEdit(this);
    value_entry->setPlaceholderText(QStringLiteral("空欄なら実行時に入力"));
    for (QLineEdit* entry : {label_entry, value_entry}) entry->setFixedWidth(character_width(entry, 24));
    row(grid, 0, {label("入力項目名:", this), label_entry});
    row(grid, 1, {label("固定の値:", this), value_entry});
    options_entry = new QLineEdit(this);
    options_entry->setFixedWidth(character_width(options_entry, 24));
    options_entry->setPlaceholderText(QStringLiteral("男、女"));
    color_box = new QComboBox(this);
    // The name is what the user sees; the hex string is the item's data, which `load` searches for
    // and `read` returns.
    for (const auto& [name, hex] : {std::pair{"黒", "#000000"}, std::pair{"赤", "#E60012"}, std::pair{"紺", "#1D2088"}})
        color_box->addItem(QString::fromUtf8(name), QString::fromLatin1(hex));
    mark_box = new QComboBox(this);
    for (const char* mark : MARKS) mark_box->addItem(QString::fromUtf8(mark));
    on_words_entry = new QLineEdit(this);
    on_words_entry->setFixedWidth(character_width(on_words_entry, 24));
    on_words_entry->setPlaceholderText(QStringLiteral("例: 該当、同意する"));
    auto* note = new QLabel(this);
    note->setStyleSheet(colour::text_colour_style(colour::GRAY30));
    if (choice) {
        row(grid, 2, {label("選択肢:", this), options_entry});
        row(grid, 3, {label("線の色:", this), color_box});
        note->setText(QStringLiteral("OK後に、選択肢の文字を1つずつドラッグで囲みます。\n値に合う選択肢に○を付けます（複数は「、」区切り）。"));
    } else {
        row(grid, 2, {label("印:", this), mark_box});
        row(grid, 3, {label("ほかに印を書く値:", this), on_words_entry});
        note->setText(QStringLiteral("値が はい / 有 / ✓ / ○ / レ / 済 / 1 のとき印を書きます。\n大きさは配置後に右下ハンドルで調整できます。"));
    }
    // The widgets left out of the grid are still children of this panel and would be drawn over
    // its top-left corner unless hidden.
    options_entry->setVisible(choice);
    color_box->setVisible(choice);
    mark_box->setVisible(!choice);
    on_words_entry->setVisible(!choice);
    preview = new QLabel(this);
    preview->setFixedSize(PREVIEW_W, PREVIEW_H);
    grid->addWidget(note, 4, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(preview, 5, 0, 1, 2, Qt::AlignLeft);
    for (QLineEdit* entry : {label_entry, value_entry, options_entry, on_words_entry})
        connect(entry, &QLineEdit::textChanged, this, changed);
    for (QComboBox* box : {color_box, mark_box}) connect(box, &QComboBox::currentIndexChanged, this, changed);
}

void MarkPanel::load(const FieldInputs& in) {
    label_entry->setText(in.mark_label);
    value_entry->setText(in.mark_value);
    options_entry->setText(in.choice_options);
    // A colour outside the three is added under its own hex string, so that loading and reading a
    // record doesn't alter it. The search is by exact text, and a second load finds the item
    // already added.
    if (color_box->findData(in.choice_color) < 0) color_box->addItem(in.choice_color, in.choice_color);
    color_box->setCurrentIndex(color_box->findData(in.choice_color));
    // `findText` gives -1 for an unlisted mark, which becomes index 0.
    mark_box->setCurrentIndex(std::max(0, mark_box->findText(in.check_mark)));
    on_words_entry->setText(in.on_words);
}

void MarkPanel::read(FieldInputs& in) const {
    in.mark_label = label_entry->text();
    in.mark_value = value_entry->text();
    // Only the entries of the panel's own kind are written; the other kind's values in `in` stay
    // as they were.
    if (choice_) {
        in.choice_options = options_entry->text();
        in.choice_color = color_box->currentData().toString();
    } else {
        in.check_mark = mark_box->currentText();
        in.on_words = on_words_entry->text();
    }
}

// A check: its box and mark, enlarged. A choice: its options in a row, the
// ones its fixed value names circled (at run time, the first as an example).
void MarkPanel::show_preview(const Field& record) {
    QPixmap picture = blank_preview();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!choice_) {
        const std::optional<QRectF> box = record.box();
        // A record without a box is previewed as if it were 12 points square.
        const QSizeF size = box ? box->size() : QSizeF(12, 12);
        const double zoom = std::min(fitted_zoom(size), 5.0);
        const QRectF shown = centred(size * zoom);
        outline(painter, shown);
        paint_check_mark(painter, shown, record.marks().mark, zoom);
        preview->setPixmap(picture);
        return;
    }
    QFont font;
    font.setPixelSize(OPTION_TEXT_PX);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const std::vector<int> circled =
        record.asks_at_run_time() ? std::vector<int>{0} : circled_options(record, record.value()).value_or(std::vector<int>{});
    // Starts at 12, as the ellipse reaches 6 to the left of the word: its edge then falls on the
    // margin.
    double x = PREVIEW_MARGIN * 2;
    const std::vector<MarkOption> options = record.marks().options;
    for (size_t i = 0; i < options.size(); ++i) {
        const QString& text = options[i].text;
        const QRectF word(x, PREVIEW_H / 2.0 - OPTION_TEXT_PX, metrics.horizontalAdvance(text), OPTION_TEXT_PX * 1.4);
        painter.setPen(Qt::black);
        painter.drawText(word, Qt::AlignCenter, text);
        const bool chosen = std::find(circled.begin(), circled.end(), int(i)) != circled.end();
        // `word` is already in pixels, so the 2 only sets how thick a circled option's line is.
        paint_option_ellipse(painter, word.adjusted(-6, -3, 6, 3), record.marks().colour, 2, chosen);
        // With both ellipses reaching 6 into the gap of 20, 8 pixels stay free between neighbours.
        // The row never wraps, so options past the pixmap's right edge are cut off.
        x = word.right() + 20;
    }
    preview->setPixmap(picture);
}

}  // namespace kakiro
