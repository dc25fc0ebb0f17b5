#pragma once

#include <QStringList>
#include <QWidget>

#include "shell/drop_handler.h"

class QLabel;
class QListWidget;

namespace kakiro {

// The batch filling tab: a list of PDFs filled in one run.
class RunTab : public QWidget, public DropHandler {
public:
    RunTab(QWidget* master, const QStringList& initial_files);

    // Appends the dropped PDFs that are not yet listed.
    void handle_drop(const QStringList& paths) override;

    const QStringList& files() const { return files_; }

    // The file list; also a drop target of the main window.
    QListWidget* listbox;
    QLabel* status;

private:
    void refresh_list();

    QStringList files_;
};

}  // namespace kakiro
