#include "pdf_pages/page_edit_tab.h"

#include <QVBoxLayout>

namespace kakiro {

PageEditTab::PageEditTab(QWidget* master) : QWidget(master) {
    canvas = new QWidget(this);
    canvas->setAutoFillBackground(true);
    QPalette palette = canvas->palette();
    palette.setColor(QPalette::Window, QColor(0xd9, 0xd9, 0xd9));
    canvas->setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(canvas);
}

void PageEditTab::handle_drop(const QStringList&) {
    // Adding dropped PDFs arrives with the page grid.
}

}  // namespace kakiro
