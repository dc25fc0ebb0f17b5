#pragma once

#include <QWidget>

#include "shell/drop_handler.h"

class QGraphicsScene;
class QGraphicsView;

namespace kakiro {

// The template editor tab: a sample PDF's page with the fields placed on it.
class EditorTab : public QWidget, public DropHandler {
public:
    explicit EditorTab(QWidget* master);

    void handle_drop(const QStringList& paths) override;

    // The page canvas; also a drop target of the main window.
    QGraphicsView* canvas;

private:
    QGraphicsScene* scene_;
};

}  // namespace kakiro
