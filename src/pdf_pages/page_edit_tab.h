#pragma once

#include <QWidget>

#include "shell/drop_handler.h"

namespace kakiro {

// The page editor tab: thumbnails of the pages of several PDFs.
class PageEditTab : public QWidget, public DropHandler {
public:
    explicit PageEditTab(QWidget* master);

    void handle_drop(const QStringList& paths) override;

    // The thumbnail canvas; also a drop target of the main window.
    QWidget* canvas;
};

}  // namespace kakiro
