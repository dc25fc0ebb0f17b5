/*
 * Builds the side panel once, from top to bottom, so the order of the statements is the order on
 * screen. The constructor adds rows to one column and calls build_arrange_group on the way, which
 * fills the two button maps. The controls are descendants of the panel and Qt deletes them with
 * it, so the public pointers and maps only borrow them. No signal is connected here.
 */
#include "editor/field_panel.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "editor/arrange.h"
#include "engine/records/vocabulary.h"
#include "shell/colours.h"
#include "shell/column_layout.h"
#include "shell/phrase_wrap.h"

namespace kakiro {
namespace {

const QString HINT = QStringLiteral("PDF上をクリックで記入欄を追加。配置済みの欄はドラッグで移動、ダブルクリックで再編集できます。");
constexpr int HINT_WIDTH = 220;

// Adds `widget` to `row` with `left` and `right` pixels beside it.
void place(QHBoxLayout* row, QWidget* widget, int left, int right) {
    row->addSpacing(left);
    row->addWidget(widget);
    row->addSpacing(right);
}

// The holder becomes a child of the widget's old parent, and adding the widget to the holder's
// layout makes the widget a child of the holder. Callers must therefore lay out the returned
// holder, not the widget itself.
QWidget* spaced(QWidget* widget, int margin) {
    auto* holder = new QWidget(widget->parentWidget());
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(widget);
    return holder;
}

}  // namespace

FieldPanel::FieldPanel(QWidget* parent, const IconMap& icons) : QWidget(parent) {
    setFixedWidth(WIDTH);
    QVBoxLayout* column = tight_column(this);

    auto* title = new QLabel(QStringLiteral("記入欄一覧（このページ）"), this);
    column->addSpacing(6);
    padded_row(column, 6, 0)->addWidget(title);
    column->addSpacing(2);

    QHBoxLayout* undo_row = padded_row(column, 6, 0);
    btn_undo = new QPushButton(this);
    btn_redo = new QPushButton(this);
    dress_button(btn_undo, icons, QStringLiteral("undo"), QStringLiteral("◀ 戻る"));
    dress_button(btn_redo, icons, QStringLiteral("redo"), QStringLiteral("進む ▶"));
    place(undo_row, btn_undo, 0, 0);
    place(undo_row, btn_redo, 4, 4);
    undo_row->addStretch(1);
    column->addSpacing(2);

    QHBoxLayout* command_row = padded_row(column, 6, 2);
    btn_edit = new QPushButton(QStringLiteral("編集"), this);
    btn_delete = new QPushButton(QStringLiteral("削除"), this);
    btn_delete_all = new QPushButton(QStringLiteral("全削除"), this);
    place(command_row, btn_edit, 0, 0);
    place(command_row, btn_delete, 4, 4);
    place(command_row, btn_delete_all, 0, 0);
    command_row->addStretch(1);

    QHBoxLayout* size_row = padded_row(column, 6, 2);
    size_spin = new SizeSpin(this);
    // The range is set before the value because a spin box clamps setValue to the range in force
    // at that moment.
    size_spin->setRange(MIN_FONT_SIZE, MAX_FONT_SIZE);
    size_spin->setValue(DEFAULT_FONTSIZE);
    size_spin->setFixedWidth(character_width(size_spin, 5) + 20);
    place(size_row, new QLabel(QStringLiteral("選択の文字サイズ:"), this), 0, 0);
    place(size_row, size_spin, 4, 4);
    size_row->addStretch(1);

    padded_row(column, 6, 2)->addWidget(build_arrange_group(icons));

    flist = new QListWidget(this);
    flist->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A long entry is cut with "…" (its tooltip has it whole) rather than
    // a scroll bar covering the last entry.
    flist->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flist->setTextElideMode(Qt::ElideRight);
    column->addSpacing(2);
    padded_row(column, 6, 0)->addWidget(flist);
    // Gives the list's row, the last one at this moment, the spare height of the column. A row
    // added between the list and this line would get the stretch instead.
    column->setStretch(column->count() - 1, 1);

    QVBoxLayout* files = new QVBoxLayout;
    files->setContentsMargins(6, 6, 6, 6);
    files->setSpacing(0);
    btn_save = new QPushButton(QStringLiteral("テンプレート保存"), this);
    btn_save_as = new QPushButton(QStringLiteral("名前を付けて保存"), this);
    btn_load = new QPushButton(QStringLiteral("テンプレート読込"), this);
    btn_export = new QPushButton(QStringLiteral("この情報で書き出す"), this);
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    // This layout's own spacing is 0, so the gaps are just the pixels added: 2 + 2 = 4 between two
    // buttons, and 2 + 4 = 6 between the last of them and the separator.
    for (QWidget* widget : {static_cast<QWidget*>(btn_save), static_cast<QWidget*>(btn_save_as), static_cast<QWidget*>(btn_load)}) {
        files->addSpacing(2);
        files->addWidget(widget);
        files->addSpacing(2);
    }
    files->addSpacing(4);
    files->addWidget(separator);
    files->addSpacing(4);
    files->addSpacing(2);
    files->addWidget(btn_export);
    files->addSpacing(2);
    column->addLayout(files);

    auto* hint = new QLabel(this);
    // The text is wrapped once, with the font the label has now; a font set later would not wrap
    // it again.
    hint->setText(wrap_at_phrases(HINT, hint->fontMetrics(), HINT_WIDTH));
    hint->setStyleSheet(colour::text_colour_style(colour::GRAY30));
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    padded_row(column, 6, 6)->addWidget(hint);
}

// Both maps are filled under the same key that picks the icon, so a button is found the same way
// whether it shows its icon or its text.
QWidget* FieldPanel::build_arrange_group(const IconMap& icons) {
    auto* group = new QGroupBox(QStringLiteral("揃え（2つ以上）・移動"), this);
    auto* row = new QHBoxLayout(group);
    row->setSpacing(0);

    auto* align = new QVBoxLayout;
    align->setSpacing(0);
    constexpr size_t PER_ROW = 3;
    // The inner loop does not check the end of the array, so the number of align commands must be
    // a multiple of three. With six, `first` takes the values 0 and 3, which gives two lines.
    for (size_t first = 0; first < ALIGN_COMMANDS.size(); first += PER_ROW) {
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 1, 0, 1);
        line->setSpacing(0);
        for (size_t i = first; i < first + PER_ROW; ++i) {
            const QString key = QString::fromLatin1(ALIGN_COMMANDS[i].key);
            QPushButton* button = icon_button(group, icons, key, QString::fromUtf8(ALIGN_COMMANDS[i].text));
            align_buttons.insert(key, button);
            place(line, button, 2, 2);
        }
        align->addLayout(line);
    }
    row->addLayout(align);
    row->addSpacing(10);

    auto* pad = new QGridLayout;
    pad->setSpacing(0);
    // The cells form a cross in a 3 by 3 grid: up is at row 0, column 1, and left at row 1, column
    // 0. The corners and the centre stay empty.
    const struct {
        const char* key;
        const char* text;
        int row;
        int column;
    } moves[] = {{"mv_up", "上へ", 0, 1}, {"mv_left", "左へ", 1, 0}, {"mv_right", "右へ", 1, 2}, {"mv_down", "下へ", 2, 1}};
    for (const auto& m : moves) {
        QPushButton* button = icon_button(group, icons, QString::fromLatin1(m.key), QString::fromUtf8(m.text));
        move_buttons.insert(QString::fromLatin1(m.key), button);
        pad->addWidget(spaced(button, 1), m.row, m.column);
    }
    row->addLayout(pad);
    row->addSpacing(2);
    row->addStretch(1);
    return group;
}

}  // namespace kakiro
