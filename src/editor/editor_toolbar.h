#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kakiro {

// The editor's toolbar row: the sample PDF, paging, zoom, the template's
// name and whether it embeds its font, and seal registration. The tab connects the controls.
class EditorToolbar : public QWidget {
public:
    explicit EditorToolbar(QWidget* parent);

    QPushButton* btn_open;
    QPushButton* btn_prev;
    QPushButton* btn_next;
    QLabel* page_lbl;
    QPushButton* btn_zoom_out;
    QLabel* zoom_lbl;
    QPushButton* btn_zoom_in;
    QPushButton* btn_fit;
    QLineEdit* name_entry;
    QCheckBox* embed_box;  // フォントを埋め込む
    QCheckBox* flatten_box;  // 平坦化, shown for a fillable sample
    QPushButton* btn_register;
};

}  // namespace kakiro
