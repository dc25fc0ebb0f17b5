#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

#include "editor/icon_buttons.h"
#include "editor/size_spin.h"

class QListWidget;
class QPushButton;

namespace kakiro {

// The editor's side panel, 240 pixels wide: the undo row, the field
// commands, the size box, the align and move buttons, the field list of
// the shown page, the template file commands and the hint. The tab
// connects the controls.
class FieldPanel : public QWidget {
public:
    static constexpr int WIDTH = 240;

    FieldPanel(QWidget* parent, const IconMap& icons);

    QPushButton* btn_undo;
    QPushButton* btn_redo;
    QPushButton* btn_edit;
    QPushButton* btn_delete;
    QPushButton* btn_delete_all;
    SizeSpin* size_spin;
    // By icon key: left, hcenter, right, top, vcenter, bottom.
    QMap<QString, QPushButton*> align_buttons;
    // By icon key: mv_up, mv_left, mv_right, mv_down.
    QMap<QString, QPushButton*> move_buttons;
    QListWidget* flist;
    QPushButton* btn_save;
    QPushButton* btn_save_as;
    QPushButton* btn_load;
    QPushButton* btn_export;

private:
    QWidget* build_arrange_group(const IconMap& icons);
};

}  // namespace kakiro
