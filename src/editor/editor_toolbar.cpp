/*
 * Builds the whole row once, in the constructor: the widgets with their starting texts, then their
 * widths, then their places from left to right. No signal is connected and no label updated here;
 * that happens through the public pointers. The controls are children of the toolbar, so Qt
 * deletes them with it.
 */
#include "editor/editor_toolbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QPushButton>

#include "editor/icon_buttons.h"
#include "shell/tooltip.h"

namespace kakiro {

EditorToolbar::EditorToolbar(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    // Zero, because place() sets each gap itself. Neighbouring gaps add up: 8 after the page label
    // and 12 before the zoom-out button make 20 pixels.
    row->setSpacing(0);
    // A control with `left` and `right` pixels of space beside it.
    const auto place = [row](QWidget* widget, int left, int right) {
        row->addSpacing(left);
        row->addWidget(widget);
        row->addSpacing(right);
        return widget;
    };
    // Their tips come with their commands, which name the keys.
    const auto button = [this](const char* text) { return new QPushButton(QString::fromUtf8(text), this); };

    btn_open = button("PDFを開く");
    btn_prev = button("◀ 前ページ");
    btn_next = button("次ページ ▶");
    page_lbl = new QLabel(QStringLiteral("-"), this);
    btn_zoom_out = button("－");
    zoom_lbl = new QLabel(QStringLiteral("100%"), this);
    btn_zoom_in = button("＋");
    btn_fit = button("幅に合わせる");
    auto* name_lbl = new QLabel(QStringLiteral("名称:"), this);
    name_entry = new QLineEdit(QStringLiteral("新規テンプレート"), this);
    embed_box = new QCheckBox(QStringLiteral("フォントを埋め込む"), this);
    new Tooltip(embed_box, QStringLiteral("記入した文字の日本語フォントを出力PDFに埋め込みます。"
                                          "送付するPDF、ほかの機械で印刷するPDF、保管するPDFに使うと、"
                                          "日本語フォントのない環境でも同じ見た目になります。"));
    flatten_box = new QCheckBox(QStringLiteral("平坦化"), this);
    new Tooltip(flatten_box, QStringLiteral("PDFの入力欄の内容をページに描き込み、入力欄をなくします。"
                                            "どのビューアでも同じ見た目になり、入力欄は編集できなくなります。"));
    // Hidden until someone shows it. The layout gives a hidden widget no width, but the 8 pixels
    // placed before it are separate spacers and stay.
    flatten_box->setVisible(false);
    btn_register = button("印影を登録");

    btn_zoom_out->setFixedWidth(character_width(btn_zoom_out, 3));
    btn_zoom_in->setFixedWidth(character_width(btn_zoom_in, 3));
    // Fixed, so a change from "75%" to "100%" does not shift the controls to its right.
    zoom_lbl->setFixedWidth(character_width(zoom_lbl, 5));
    zoom_lbl->setAlignment(Qt::AlignCenter);
    // Room for the usual page numbers, so a narrow window squeezes the
    // stretch at the end rather than the label.
    page_lbl->setMinimumWidth(page_lbl->fontMetrics().horizontalAdvance(QStringLiteral("ページ 00/00")));
    name_entry->setFixedWidth(character_width(name_entry, 20));

    place(btn_open, 0, 0);
    place(btn_prev, 2, 2);
    place(btn_next, 0, 0);
    place(page_lbl, 8, 8);
    place(btn_zoom_out, 12, 0);
    place(zoom_lbl, 0, 0);
    place(btn_zoom_in, 0, 0);
    place(btn_fit, 4, 4);
    place(name_lbl, 16, 2);
    place(name_entry, 0, 0);
    place(embed_box, 8, 0);
    place(flatten_box, 8, 0);
    place(btn_register, 4, 4);
    // Takes the spare width, which keeps the controls packed to the left.
    row->addStretch(1);
}

}  // namespace kakiro
