#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

#include "engine/records/json.h"
#include "shell/drop_handler.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kakiro {

// The batch filling tab: one template, or a folder of templates chosen per
// PDF by their signatures, applied to a list of PDFs in one run.
class RunTab : public QWidget, public DropHandler {
public:
    RunTab(QWidget* master, const QStringList& initial_files);

    // Appends the dropped PDFs that are not yet listed.
    void handle_drop(const QStringList& paths) override;

    const QStringList& files() const { return files_; }
    const std::vector<Json>& templates() const { return templates_; }
    QString tpl_info() const;
    QString suffix() const;

    // The file list; also a drop target of the main window.
    QListWidget* listbox;
    QLabel* status;
    QLineEdit* suffix_entry;
    QPushButton* btn_pick_template;
    QPushButton* btn_pick_folder;
    QPushButton* btn_add_files;
    QPushButton* btn_remove;
    QPushButton* btn_clear;
    QPushButton* btn_run;

private:
    void build_layout();
    void pick_template();
    void pick_folder();
    void add_files();
    void remove_selected();
    void clear();
    void run();
    void refresh_list();

    std::vector<Json> templates_;
    QStringList files_;
    QLabel* info_label_;
};

}  // namespace kakiro
