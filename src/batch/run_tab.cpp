#include "batch/run_tab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "engine/paths.h"

namespace kakiro {

RunTab::RunTab(QWidget* master, const QStringList& initial_files)
    : QWidget(master), files_(initial_files) {
    listbox = new QListWidget(this);
    status = new QLabel(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* list_row = new QHBoxLayout;
    list_row->setContentsMargins(8, 0, 8, 0);
    list_row->addWidget(listbox);
    layout->addLayout(list_row, 1);
    auto* bottom_row = new QHBoxLayout;
    bottom_row->setContentsMargins(8, 4, 8, 4);
    bottom_row->addWidget(status);
    bottom_row->addStretch(1);
    layout->addLayout(bottom_row);

    refresh_list();
}

void RunTab::handle_drop(const QStringList& paths) {
    for (const QString& path : paths) {
        if (has_pdf_extension(path) && !files_.contains(path)) files_.append(path);
    }
    refresh_list();
}

void RunTab::refresh_list() {
    listbox->clear();
    listbox->addItems(files_);
    status->setText(QStringLiteral("%1 件").arg(files_.size()));
}

}  // namespace kakiro
