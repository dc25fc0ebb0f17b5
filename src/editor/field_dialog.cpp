/*
 * Shows one field as a form and turns the form back into a field. The constructor builds the
 * panels of all kinds, fills them from a FieldInputs and then lets sync() put the chosen kind's
 * panel into the grid. From there inputs() gathers the widgets into a new FieldInputs, and
 * ok_outcome makes a record or a warning of it, for the live previews as well as for OK. It also
 * reads widgets of hidden panels, so it may run only once all panels are built. OK and delete put
 * their result into outcome_ before they close the dialog; the model itself is not touched here.
 */
#include "editor/field_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "editor/arrange.h"
#include "editor/date_seal_painting.h"
#include "editor/field_preview.h"
#include "editor/icon_buttons.h"
#include "engine/filling/seal_date.h"
#include "engine/records/json_members.h"
#include "engine/records/field.h"
#include "engine/records/vocabulary.h"
#include "engine/stores/fixed_text_history.h"
#include "engine/stores/stamp_library.h"
#include "shell/colours.h"
#include "shell/dialogs.h"
#include "shell/phrase_wrap.h"
#include "shell/stamp_registration.h"

namespace kakiro {
namespace {

constexpr int SEAL_ICON = 28;  // pixels of a seal's picture in the seal choice
// The dated seal's preview: the seal at its size on a millimetre scale.
constexpr double PREVIEW_PX_PER_MM = 5;
constexpr int SCALE_MM = 20;          // the ruler's length, past the largest seal
constexpr int PREVIEW_MARGIN = 6;
constexpr int RULER_HEIGHT = 22;
// The ruler with a margin on both sides: 20 mm at 5 pixels is 100, plus 2 times 6 makes 112
// pixels.
constexpr int SEAL_PREVIEW_W = int(SCALE_MM * PREVIEW_PX_PER_MM) + 2 * PREVIEW_MARGIN;
constexpr int SEAL_PREVIEW_H = int(LARGEST_SEAL_DIAMETER_MM * PREVIEW_PX_PER_MM) + PREVIEW_MARGIN + RULER_HEIGHT;

constexpr int TYPES_PER_ROW = 5;

// A row of widgets placed from the left, as a panel line.
constexpr int LABEL_GAP = 12;

// Returns the line so that callers can add widgets later. It ends in a stretch, so later widgets
// must be inserted before the last item to stay at the left.
QHBoxLayout* line_of(QBoxLayout* column, std::initializer_list<QWidget*> widgets) {
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 2, 0, 2);
    for (QWidget* widget : widgets) {
        // A label after a box starts a new pair: room between the two.
        if (line->count() > 0 && qobject_cast<QLabel*>(widget)) line->addSpacing(LABEL_GAP);
        line->addWidget(widget);
    }
    line->addStretch(1);
    column->addLayout(line);
    return line;
}

// A positive wrap_width breaks the text at phrases, measured in the label's own font; 0 leaves it
// on one line.
QLabel* note(const QString& text, QWidget* parent, int wrap_width) {
    auto* label = new QLabel(parent);
    label->setStyleSheet(colour::text_colour_style(colour::GRAY30));
    label->setText(wrap_width > 0 ? wrap_at_phrases(text, label->fontMetrics(), wrap_width) : text);
    return label;
}

// Hands back two things: the panel as the result and its layout through `column`. The panel owns
// the layout, so callers only fill it.
QWidget* panel_with(QWidget* parent, QVBoxLayout** column) {
    auto* panel = new QWidget(parent);
    *column = new QVBoxLayout(panel);
    (*column)->setContentsMargins(0, 0, 0, 0);
    (*column)->setSpacing(0);
    return panel;
}

}  // namespace

FieldDialog::FieldDialog(QWidget* master, const Field* field) : QDialog(master) {
    // A copy, left empty for a new field. It has to be set before the panels are built, because
    // build_pickup looks at it for a source area.
    if (field) opened_ = *field;
    setWindowTitle(field ? QStringLiteral("記入欄の編集") : QStringLiteral("記入欄の追加"));
    setModal(true);

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(10, 10, 10, 10);
    frame->setSizeConstraint(QLayout::SetFixedSize);  // the natural size of the shown panel
    grid_ = new QGridLayout;
    grid_->setSpacing(0);
    frame->addLayout(grid_);
    build_kind_choice();
    const auto refresh = [this] { update_shape_preview(); };
    build_panels(refresh);
    build_size_row();
    build_buttons(field != nullptr);

    // Filling the widgets already sets off update_kind_previews through the seal and sequence
    // connections, and that reads inputs(). So this must follow all the build steps. The three
    // connections below come after it, so that filling those boxes does not redraw the shape
    // preview each time.
    show_start(inputs_from(field), field ? field->seal().stamp_id : QString());
    connect(size_spin->edit(), &QLineEdit::textChanged, this, refresh);
    connect(value_box, &QComboBox::editTextChanged, this, refresh);
    connect(label_entry, &QLineEdit::textChanged, this, refresh);
    // The radio buttons and check boxes are connected by clicked, which setChecked does not emit.
    // The panel and the previews therefore have to be brought in line with the start values by
    // hand.
    sync();
    update_preview();
    update_kind_previews();
    // Comes after sync(), when the panel holding this input is the one shown.
    first_input()->setFocus();
}

// 種類: one radio button per kind, in rows.
void FieldDialog::build_kind_choice() {
    grid_->addWidget(new QLabel(QStringLiteral("種類:"), this), 0, 0, Qt::AlignTop | Qt::AlignLeft);
    auto* types = new QGridLayout;
    types->setContentsMargins(8, 0, 0, 0);  // clear of the label
    auto* type_group = new QButtonGroup(this);
    int placed = 0;
    // Used for both term tables, so the count of placed buttons runs on from one to the other and
    // the grid has no gap between them. The button with index 6 lands in row 1, column 1.
    const auto add_kind = [&](const Term& term) {
        auto* button = new QRadioButton(QString::fromUtf8(term.label), this);
        type_group->addButton(button);
        type_buttons.insert(kind_of(QString::fromLatin1(term.code)), button);
        types->addWidget(button, placed / TYPES_PER_ROW, placed % TYPES_PER_ROW);
        ++placed;
        connect(button, &QRadioButton::clicked, this, [this] { sync(); });
    };
    for (const Term& term : FIELD_TYPES) add_kind(term);
    for (const Term& term : SHAPED_FIELD_TYPES) add_kind(term);
    grid_->addLayout(types, 0, 1);
}

// Each kind's own inputs, and the box every text can be laid out in.
void FieldDialog::build_panels(const std::function<void()>& refresh) {
    // Each builder also sets the member pointers that inputs() and show_start() use later. The
    // entries are evaluated from left to right, so the sequence widgets do not exist yet while the
    // date seal panel is built. The panels get no grid place here; sync() gives the chosen one its
    // row.
    panels_ = {{FieldKind::Fixed, build_fixed()},       {FieldKind::Today, build_today()},
               {FieldKind::Pickup, build_pickup()},     {FieldKind::Prompt, build_prompt()},
               {FieldKind::Filename, build_filename()}, {FieldKind::Image, build_image()},
               {FieldKind::DateSeal, build_date_seal()}, {FieldKind::Sequence, build_sequence()}};
    // One class serves both mark kinds, told apart by the flag.
    choice_panel = new MarkPanel(this, true, refresh);
    check_panel = new MarkPanel(this, false, refresh);
    panels_.insert(FieldKind::ChoiceMark, choice_panel);
    panels_.insert(FieldKind::CheckMark, check_panel);
    // Shared by the text kinds, so it keeps its own grid row and sync() merely shows or hides it,
    // while the kinds' panels take turns in row 1.
    box_section = new BoxSection(this, refresh);
    grid_->addWidget(box_section, 2, 0, 1, 2, Qt::AlignLeft);
}

void FieldDialog::build_size_row() {
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    grid_->addWidget(separator, 3, 0, 1, 2);
    grid_->setRowMinimumHeight(3, 14);

    size_label_ = new QLabel(QStringLiteral("文字サイズ:"), this);
    grid_->addWidget(size_label_, 4, 0, Qt::AlignLeft);
    size_spin = new SizeSpin(this);
    size_spin->setRange(MIN_FONT_SIZE, MAX_FONT_SIZE);
    size_spin->setFixedWidth(character_width(size_spin, 6) + 20);
    grid_->addWidget(size_spin, 4, 1, Qt::AlignLeft);
}

// OK, キャンセル and, for a field being edited, この欄を削除.
void FieldDialog::build_buttons(bool editing) {
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 10, 0, 0);
    btn_ok = new QPushButton(QStringLiteral("OK"), this);
    btn_cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    buttons->addWidget(btn_ok);
    buttons->addWidget(btn_cancel);
    buttons->addStretch(1);
    // Stays null for a new field, which has nothing to delete.
    btn_delete = nullptr;
    if (editing) {
        btn_delete = new QPushButton(QStringLiteral("この欄を削除"), this);
        buttons->addWidget(btn_delete);
        connect(btn_delete, &QPushButton::clicked, this, [this] { delete_field(); });
    }
    grid_->addLayout(buttons, 5, 0, 1, 2);
    btn_ok->setDefault(true);  // Enter anywhere in the dialog
    connect(btn_ok, &QPushButton::clicked, this, [this] { ok(); });
    connect(size_spin, &SizeSpin::entered, this, [this] { ok(); });
    connect(btn_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Every input as the field opened (or a new one) has it.
void FieldDialog::show_start(const FieldInputs& start, const QString& stamp_id) {
    // A kind without a button falls back to fixed text, so one button is checked in any case and
    // inputs() finds a kind.
    const auto type = type_buttons.constFind(start.type);
    (type != type_buttons.constEnd() ? *type : type_buttons.value(FieldKind::Fixed))->setChecked(true);
    value_box->setEditText(start.value);
    label_entry->setText(start.label);
    // Passed as text into the line edit, where inputs() reads it back. Whether it is a usable size
    // is thus judged by ok_outcome and not by the spin box.
    size_spin->edit()->setText(start.size_text);
    for (size_t i = 0; i < part_boxes.size(); ++i) part_boxes[i]->setChecked(start.parts[i]);
    // An unknown separator falls back to the slash. The result is used without a null check, so
    // DATE_SEPS must keep a term with that code.
    sep_buttons.value(start.sep, sep_buttons.value(QStringLiteral("slash")))->setChecked(true);
    pad_box->setChecked(start.pad);
    repick_box->setChecked(start.repick);
    reload_stamp_list(stamp_id);
    seal_top_entry->setText(start.seal_top);
    seal_bottom_entry->setText(start.seal_bottom);
    // findData gives -1 for an unknown format, which max turns into 0, the first format.
    seal_format_box->setCurrentIndex(std::max(0, seal_format_box->findData(start.seal_format)));
    seal_diameter_spin->setValue(start.seal_diameter);
    // A colour outside the offered ones gets an entry of its own, shown by its code. Without it
    // the lookup below would give -1, and pressing OK would lose the field's colour.
    if (seal_color_box->findData(start.seal_color) < 0) seal_color_box->addItem(start.seal_color, start.seal_color);
    seal_color_box->setCurrentIndex(seal_color_box->findData(start.seal_color));
    seq_prefix_entry->setText(start.seq_prefix);
    seq_suffix_entry->setText(start.seq_suffix);
    // Clamped as a long long before the cast to int: 5000000000 becomes the spin box's maximum of
    // 999999999, where a bare cast would give an unrelated number.
    seq_start_spin->setValue(int(std::clamp<long long>(start.seq_start, seq_start_spin->minimum(), seq_start_spin->maximum())));
    seq_step_spin->setValue(int(std::clamp<long long>(start.seq_step, seq_step_spin->minimum(), seq_step_spin->maximum())));
    seq_width_spin->setValue(start.seq_width);
    seq_continue_box->setChecked(start.seq_continue);
    // Both panels are loaded whatever the kind, so switching to a mark later finds its inputs
    // filled.
    for (MarkPanel* panel : {choice_panel, check_panel}) panel->load(start);
    box_section->load(start);
}

// Where typing goes when the dialog opens: the shown panel's first input.
QWidget* FieldDialog::first_input() const {
    // Asks the checked button through inputs(), so it follows the fallback to fixed text as well.
    // The file name kind has no input of its own and ends at the size box.
    switch (inputs().type) {
    case FieldKind::Fixed: return value_box;
    case FieldKind::Today: return part_boxes[0];
    case FieldKind::Pickup: return repick_box;
    case FieldKind::Prompt: return label_entry;
    case FieldKind::Image: return stamp_box;
    case FieldKind::DateSeal: return seal_top_entry;
    case FieldKind::Sequence: return seq_prefix_entry;
    case FieldKind::ChoiceMark: return choice_panel->label_entry;
    case FieldKind::CheckMark: return check_panel->label_entry;
    default: return size_spin;
    }
}

QWidget* FieldDialog::build_fixed() {
    QVBoxLayout* column = nullptr;
    QWidget* panel = panel_with(this, &column);
    value_box = new QComboBox(panel);
    value_box->setEditable(true);
    // Enter must not add the typed text to the list; the history grows in ok(), once the input has
    // been accepted.
    value_box->setInsertPolicy(QComboBox::NoInsert);
    // Filling an empty box may make its first entry the current text; show_start() then puts the
    // field's own text over it.
    value_box->addItems(load_history());
    value_box->setFixedWidth(character_width(value_box, 44));
    line_of(column, {new QLabel(QStringLiteral("固定文字:"), panel), value_box});
    return panel;
}

QWidget* FieldDialog::build_today() {
    QVBoxLayout* column = nullptr;
    QWidget* panel = panel_with(this, &column);
    auto* parts = line_of(column, {new QLabel(QStringLiteral("含める項目:"), panel)});
    for (size_t i = 0; i < DATE_PARTS.size(); ++i) {
        part_boxes[i] = new QCheckBox(QString::fromUtf8(DATE_PARTS[i].label), panel);
        // Inserted before the closing stretch. The line starts with the label and the stretch, a
        // count of 2, so the first box goes to index 1, the next to index 2.
        parts->insertWidget(parts->count() - 1, part_boxes[i]);
    }
    // The first two entries of DATE_PARTS are taken as the two year kinds by their index, so the
    // table's order matters here. The remaining two are independent and merely refresh the
    // preview.
    connect(part_boxes[0], &QCheckBox::clicked, this, [this] { on_year(0, 1); });
    connect(part_boxes[1], &QCheckBox::clicked, this, [this] { on_year(1, 0); });
    for (size_t i : {size_t(2), size_t(3)}) connect(part_boxes[i], &QCheckBox::clicked, this, [this] { update_preview(); });

    auto* seps = line_of(column, {new QLabel(QStringLiteral("区切り:"), panel)});
    auto* sep_group = new QButtonGroup(panel);
    for (const Term& term : DATE_SEPS) {
        auto* button = new QRadioButton(QString::fromUtf8(term.label), panel);
        sep_group->addButton(button);
        // Keyed by the term's code, which is also what inputs() returns as the separator.
        sep_buttons.insert(QString::fromLatin1(term.code), button);
        seps->insertWidget(seps->count() - 1, button);
        connect(button, &QRadioButton::clicked, this, [this] { update_preview(); });
    }
    pad_box = new QCheckBox(QStringLiteral("月日を0埋めする（6日→06 / オフなら6）"), panel);
    connect(pad_box, &QCheckBox::clicked, this, [this] { update_preview(); });
    line_of(column, {pad_box});
    preview_lbl = new QLabel(panel);
    preview_lbl->setStyleSheet(colour::text_colour_style(colour::BLUE));
    line_of(column, {new QLabel(QStringLiteral("プレビュー:"), panel), preview_lbl});
    return panel;
}

QWidget* FieldDialog::build_pickup() {
    QVBoxLayout* column = nullptr;
    QWidget* panel = panel_with(this, &column);
    line_of(column, {note(QStringLiteral("PDFの値を範囲選択して、その文字をそのまま記入します。"), panel, 320)});
    // Read from the field the dialog was opened on. A new pickup has no area yet, so its text
    // announces the selection that follows OK.
    const bool has_area = opened_ && opened_->src_rect();
    pick_status = new QLabel(has_area ? QStringLiteral("転記元: 設定済み") : QStringLiteral("OK後に転記元の範囲を選択します"), panel);
    pick_status->setStyleSheet(colour::text_colour_style(colour::BLUE));
    line_of(column, {pick_status});
    repick_box = new QCheckBox(QStringLiteral("転記元を選び直す（OK後に範囲選択）"), panel);
    line_of(column, {repick_box});
    return panel;
}

QWidget* FieldDialog::build_prompt() {
    QVBoxLayout* column = nullptr;
    QWidget* panel = panel_with(this, &column);
    label_entry = new QLineEdit(panel);
    label_entry->setFixedWidth(character_width(label_entry, 26));
    line_of(column, {new QLabel(QStringLiteral("入力項目名:"), panel), label_entry});
    return panel;
}

QWidget* FieldDialog::build_filename() {
    QVBoxLayout* column = nullptr;
    QWidget* panel = panel_with(this, &column);
    line_of(column, {note(QStringLiteral("（入力PDFのファイル名が入ります）"), panel, 0)});
    return panel;
}

QWidget* FieldDialog::build_image() {
    QVBoxLayout* column = nullptr;
    QWidget* panel = panel_with(this, &column);
    stamp_box = new QComboBox(panel);
    stamp_box->setFixedWidth(character_width(stamp_box, 22));
    stamp_box->setIconSize(QSize(SEAL_ICON, SEAL_ICON));
    btn_register = new QPushButton(QStringLiteral("登録..."), panel);
    btn_delete_stamp = new QPushButton(QStringLiteral("削除"), panel);
    line_of(column, {new QLabel(QStringLiteral("印鑑:"), panel), stamp_box, btn_register, btn_delete_stamp});
    // The note tells the user the rule behind the list: a template refers to a registered seal and
    // holds no picture of it.
    line_of(column, {note(QStringLiteral("透過PNG推奨。アプリに登録した印鑑を参照します（テンプレートには画像は保存しません）。"
                                         "サイズは配置後に右下ハンドルで調整できます。"),
                          panel, 340)});
    connect(btn_register, &QPushButton::clicked, this, [this] { register_stamp(); });
    connect(btn_delete_stamp, &QPushButton::clicked, this, [this] { delete_stamp(); });
    return panel;
}

// Takes a snapshot of the widgets without checking anything. Inputs of hidden panels are included,
// so what was typed for one kind survives a visit to another; picking what the kind needs is left
// to ok_outcome.
FieldInputs FieldDialog::inputs() const {
    FieldInputs in;
    for (auto it = type_buttons.constBegin(); it != type_buttons.constEnd(); ++it) {
        if (it.value()->isChecked()) in.type = it.key();
    }
    in.size_text = size_spin->edit()->text();
    in.value = value_box->currentText();
    in.label = label_entry->text();
    for (size_t i = 0; i < part_boxes.size(); ++i) in.parts[i] = part_boxes[i]->isChecked();
    for (auto it = sep_buttons.constBegin(); it != sep_buttons.constEnd(); ++it) {
        if (it.value()->isChecked()) in.sep = it.key();
    }
    in.pad = pad_box->isChecked();
    in.repick = repick_box->isChecked();
    // An index into stamps_, valid until the list is reloaded. With no seal chosen the box has
    // index -1, and the member keeps its initial value.
    if (stamp_box->currentIndex() >= 0) in.stamp = stamp_box->currentIndex();
    in.seal_top = seal_top_entry->text();
    in.seal_bottom = seal_bottom_entry->text();
    in.seal_format = seal_format_box->currentData().toString();
    in.seal_diameter = seal_diameter_spin->value();
    in.seal_color = seal_color_box->currentData().toString();
    in.seq_prefix = seq_prefix_entry->text();
    in.seq_suffix = seq_suffix_entry->text();
    in.seq_start = seq_start_spin->value();
    in.seq_step = seq_step_spin->value();
    in.seq_width = seq_width_spin->value();
    in.seq_continue = seq_continue_box->isChecked();
    // Both mark panels write into the same FieldInputs, so only the chosen kind's may be read;
    // otherwise the second would be able to overwrite the first.
    if (in.type == FieldKind::ChoiceMark) choice_panel->read(in);
    if (in.type == FieldKind::CheckMark) check_panel->read(in);
    box_section->read(in);
    return in;
}

// Only the chosen type's panel sits in the grid; the others keep their inputs.
void FieldDialog::sync() {
    const FieldKind type = inputs().type;
    // Clearing all panels first means the previous kind need not be remembered. Removing one that
    // is not in the grid does nothing, as on the first call, when none is.
    for (auto it = panels_.constBegin(); it != panels_.constEnd(); ++it) {
        grid_->removeWidget(it.value());
        it.value()->hide();
    }
    // Used without a null check, so a kind that gets a radio button also needs an entry in
    // panels_.
    QWidget* shown = panels_.value(type);
    grid_->addWidget(shown, 1, 0, 1, 2, Qt::AlignLeft);
    shown->show();
    // A seal or a mark is sized by its box, not by a text size.
    const bool text = writes_text(type);
    size_label_->setVisible(text);
    size_spin->setVisible(text);
    box_section->setVisible(text);
    // The previews are drawn only for the chosen kind, so a panel that has just come into view
    // needs a fresh one.
    update_shape_preview();
}

// The box, the cells or the mark as the fill lays them out, as they are edited.
void FieldDialog::update_shape_preview() {
    const FieldInputs in = inputs();
    // Runs the same check as OK but drops its warning, since half-typed input is normal here.
    // Without a record the last picture stays.
    const std::optional<Field> record = ok_outcome(in, opened_ ? &*opened_ : nullptr, stamps_).result;
    if (!record) return;
    if (in.type == FieldKind::ChoiceMark) return choice_panel->show_preview(*record);
    if (in.type == FieldKind::CheckMark) return check_panel->show_preview(*record);
    // The box is previewed with the sample text if one was entered, else with the text
    // FieldPreviews gives for the record. Without the box option no preview is drawn.
    if (in.boxed) box_section->show_preview(*record, in.sample.isEmpty() ? FieldPreviews().preview(*record) : in.sample);
}

// The year kinds exclude each other, but only by a click that ticks one.
void FieldDialog::on_year(size_t ticked, size_t other) {
    // Ticking one year clears the other; unticking leaves both off, so a date without a year
    // remains possible. The setChecked call emits no clicked signal, so the two handlers do not
    // call each other.
    if (part_boxes[ticked]->isChecked()) part_boxes[other]->setChecked(false);
    update_preview();
}

void FieldDialog::update_preview() {
    preview_lbl->setText(today_preview(inputs()));
}

QWidget* FieldDialog::build_date_seal() {
    QVBoxLayout* column = nullptr;
    QWidget* panel = panel_with(this, &column);
    seal_top_entry = new QLineEdit(panel);
    seal_bottom_entry = new QLineEdit(panel);
    for (QLineEdit* entry : {seal_top_entry, seal_bottom_entry}) entry->setFixedWidth(character_width(entry, 16));
    seal_format_box = new QComboBox(panel);
    for (const Term& format : SEAL_DATE_FORMATS)
        seal_format_box->addItem(QString::fromUtf8(format.label), QString::fromLatin1(format.code));
    seal_diameter_spin = new QDoubleSpinBox(panel);
    seal_diameter_spin->setRange(SMALLEST_SEAL_DIAMETER_MM, LARGEST_SEAL_DIAMETER_MM);
    seal_diameter_spin->setSingleStep(1.5);  // real seals come in 1.5 mm steps
    seal_diameter_spin->setDecimals(1);
    seal_diameter_spin->setSuffix(QStringLiteral(" mm"));
    seal_color_box = new QComboBox(panel);
    // The name is shown and the code is kept as the item's data. show_start() looks the colour up
    // by that code and inputs() returns it, so the names can change without touching saved fields.
    for (const auto& [name, hex] : {std::pair{"朱色", "#EF454A"}, std::pair{"赤", "#E60012"}, std::pair{"紺", "#1D2088"},
                                    std::pair{"黒", "#000000"}})
        seal_color_box->addItem(QString::fromUtf8(name), QString::fromLatin1(hex));
    seal_preview = new QLabel(panel);
    seal_preview->setFixedSize(SEAL_PREVIEW_W, SEAL_PREVIEW_H);
    line_of(column, {new QLabel(QStringLiteral("上の文字:"), panel), seal_top_entry});
    line_of(column, {new QLabel(QStringLiteral("下の文字:"), panel), seal_bottom_entry});
    line_of(column, {new QLabel(QStringLiteral("日付の形:"), panel), seal_format_box, new QLabel(QStringLiteral("大きさ:"), panel),
                     seal_diameter_spin, new QLabel(QStringLiteral("色:"), panel), seal_color_box});
    line_of(column, {seal_preview, note(QStringLiteral("日付は記入する日（一括記入の日付）になります。"), panel, 0)});
    // Connected after the boxes are filled, as adding the first item changes the current index.
    // update_kind_previews() would then read the sequence widgets, which are built after this
    // panel.
    for (QLineEdit* entry : {seal_top_entry, seal_bottom_entry})
        connect(entry, &QLineEdit::textChanged, this, [this] { update_kind_previews(); });
    for (QComboBox* box : {seal_format_box, seal_color_box})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { update_kind_previews(); });
    connect(seal_diameter_spin, &QDoubleSpinBox::valueChanged, this, [this] { update_kind_previews(); });
    return panel;
}

QWidget* FieldDialog::build_sequence() {
    QVBoxLayout* column = nullptr;
    QWidget* panel = panel_with(this, &column);
    seq_prefix_entry = new QLineEdit(panel);
    seq_suffix_entry = new QLineEdit(panel);
    for (QLineEdit* entry : {seq_prefix_entry, seq_suffix_entry}) entry->setFixedWidth(character_width(entry, 10));
    seq_start_spin = new QSpinBox(panel);
    // Together with the step's range this keeps the preview's second number within an int:
    // 999999999 + 999999 is 1000999998.
    seq_start_spin->setRange(-999999999, 999999999);
    seq_step_spin = new QSpinBox(panel);
    seq_step_spin->setRange(-999999, 999999);
    seq_width_spin = new QSpinBox(panel);
    seq_width_spin->setRange(1, 12);
    seq_continue_box = new QCheckBox(QStringLiteral("前回の続きから"), panel);
    seq_preview = new QLabel(panel);
    line_of(column, {new QLabel(QStringLiteral("前:"), panel), seq_prefix_entry, new QLabel(QStringLiteral("後:"), panel),
                     seq_suffix_entry});
    line_of(column, {new QLabel(QStringLiteral("開始:"), panel), seq_start_spin, new QLabel(QStringLiteral("増分:"), panel),
                     seq_step_spin, new QLabel(QStringLiteral("桁数:"), panel), seq_width_spin});
    line_of(column, {seq_continue_box});
    line_of(column, {new QLabel(QStringLiteral("例:"), panel), seq_preview});
    line_of(column, {note(QStringLiteral("一括記入で書けたファイルの順に番号を振ります（書けなかったファイルは番号を使いません）。"), panel, 0)});
    for (QLineEdit* entry : {seq_prefix_entry, seq_suffix_entry})
        connect(entry, &QLineEdit::textChanged, this, [this] { update_kind_previews(); });
    // The width counts too, since it changes how the sample numbers are written.
    for (QSpinBox* spin : {seq_start_spin, seq_step_spin, seq_width_spin})
        connect(spin, &QSpinBox::valueChanged, this, [this] { update_kind_previews(); });
    return panel;
}

namespace {

// A millimetre ruler along the bottom of `painter`'s picture, its 0 at
// the margin: a tick each millimetre, a longer one and a number each five.
void draw_scale(QPainter& painter) {
    // Four pixels below the seal's lower edge. Of the 22 pixels of ruler height this leaves 18,
    // and the numbers end 16 below the line.
    const double base = SEAL_PREVIEW_H - RULER_HEIGHT + 4;
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.drawLine(QPointF(PREVIEW_MARGIN, base), QPointF(PREVIEW_MARGIN + SCALE_MM * PREVIEW_PX_PER_MM, base));
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    for (int mm = 0; mm <= SCALE_MM; ++mm) {
        // The tick for 10 mm stands at 6 + 10 * 5 = 56 pixels.
        const double x = PREVIEW_MARGIN + mm * PREVIEW_PX_PER_MM;
        painter.drawLine(QPointF(x, base), QPointF(x, base + (mm % 5 == 0 ? 5 : 2)));
        // Numbers stand at 0, 10 and 20, each centred on its tick in a box 20 pixels wide. The
        // first box starts left of the picture, but its centred digit is inside.
        if (mm % 10 == 0) painter.drawText(QRectF(x - 10, base + 6, 20, 10), Qt::AlignCenter, QString::number(mm));
    }
    painter.drawText(QRectF(PREVIEW_MARGIN + SCALE_MM * PREVIEW_PX_PER_MM - 20, base - 12, 20, 10), Qt::AlignRight,
                     QStringLiteral("mm"));
}

// The dated seal as the fill will draw it, at its size against the ruler.
QPixmap seal_on_scale(const Field& field, double diameter_mm) {
    QPixmap picture(SEAL_PREVIEW_W, SEAL_PREVIEW_H);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn at the ruler's scale, with its left edge on the ruler's 0, so the diameter can be read
    // below its right edge. A seal of 12 mm is 60 pixels wide and ends at 66, where the tick for
    // 12 stands.
    const double side = diameter_mm * PREVIEW_PX_PER_MM;
    const double bottom = SEAL_PREVIEW_H - RULER_HEIGHT;
    paint_date_seal(painter, QRectF(PREVIEW_MARGIN, bottom - side, side, side), date_seal_picture(field, nullptr), nullptr);
    draw_scale(painter);
    return picture;
}

}  // namespace

// The dated seal drawn as the fill will draw it, and the first two numbers.
void FieldDialog::update_kind_previews() {
    // Refreshes both pictures whichever kind is chosen, so each is already current when its panel
    // comes up. A start of 5 with a step of 10 shows the numbers 5 and 15.
    const FieldInputs in = inputs();
    seal_preview->setPixmap(seal_on_scale(date_seal_field(in), in.seal_diameter));
    seq_preview->setText(sequence_text(in.seq_prefix, in.seq_start, in.seq_width, in.seq_suffix) + QStringLiteral("、") +
                         sequence_text(in.seq_prefix, in.seq_start + in.seq_step, in.seq_width, in.seq_suffix) +
                         QStringLiteral("、…"));
}

void FieldDialog::reload_stamp_list(const QString& select_id) {
    // The list and the box are filled together and in the same order, because the box's index is
    // later used to look up the seal in stamps_. Whatever changes the stored seals must call this
    // again.
    stamps_ = load_stamps();
    const QMap<QString, QByteArray> images = stamps_map();
    stamp_box->clear();
    std::optional<int> wanted;
    for (size_t i = 0; i < stamps_.size(); ++i) {
        // Each seal shown as itself, so two of similar names are told apart.
        const QImage image = QImage::fromData(images.value(string_member(stamps_[i], "id")));
        const QIcon icon = image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image.scaled(
                                                          stamp_box->iconSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        stamp_box->addItem(icon, string_member(stamps_[i], "name"));
        // The first entry with the wanted id is taken. An empty id asks for no seal in particular,
        // so it is not compared at all.
        if (!wanted && !select_id.isEmpty() && string_member(stamps_[i], "id") == select_id) wanted = static_cast<int>(i);
    }
    // The seal asked for, else the first; the text stays empty without seals.
    stamp_box->setCurrentIndex(wanted.value_or(stamps_.empty() ? -1 : 0));
}

void FieldDialog::register_stamp() {
    const std::optional<QString> id = register_stamp_interactive(this);
    // Without an id nothing was registered, and the list keeps its present choice.
    if (id) reload_stamp_list(*id);
}

void FieldDialog::delete_stamp() {
    const int chosen = stamp_box->currentIndex();
    if (chosen < 0) return;
    // A reference into stamps_, so it must not be used after reload_stamp_list() below replaces
    // the list.
    const Json& entry = stamps_.at(static_cast<size_t>(chosen));
    const QString question =
        QStringLiteral("印鑑「%1」をアプリから削除しますか？\n（この印鑑を参照しているテンプレートは押印されなくなります）")
            .arg(string_member(entry, "name"));
    if (!dialogs().ask_yes_no(this, QStringLiteral("確認"), question)) return;
    // Qualified because the member of the same name hides the free function that deletes from the
    // store.
    kakiro::delete_stamp(string_member(entry, "id"));
    // With no id to look for, the first remaining seal becomes the choice, or none if the list is
    // now empty.
    reload_stamp_list({});
}

void FieldDialog::ok() {
    const FieldInputs in = inputs();
    const OkOutcome checked = ok_outcome(in, opened_ ? &*opened_ : nullptr, stamps_);
    // A warning keeps the dialog open with its inputs untouched, so the user can correct them and
    // press OK again.
    if (!checked.warning.isEmpty()) {
        dialogs().show_warning(this, QStringLiteral("確認"), checked.warning);
        return;
    }
    if (!checked.result) return;  // the size is not a number
    // Placed after the checks, so rejected text does not enter the history that build_fixed()
    // offers.
    if (in.type == FieldKind::Fixed) add_history(in.value);
    // Stored before accept(), which ends the modal dialog; from then on the result must be ready.
    // repick goes along so that the caller can have the source area chosen anew.
    outcome_ = {DialogAction::Ok, checked.result, checked.repick};
    accept();
}

void FieldDialog::delete_field() {
    if (!dialogs().ask_yes_no(this, QStringLiteral("確認"), QStringLiteral("この記入欄を削除しますか？"))) return;
    // The deletion is only reported: edit_field() removes the field from the model when it sees
    // this action. A refused question leaves the dialog open.
    outcome_ = {DialogAction::Delete, std::nullopt};
    accept();
}

}  // namespace kakiro
