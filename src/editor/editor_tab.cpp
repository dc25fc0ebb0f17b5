#include "editor/editor_tab.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QVBoxLayout>

#include "shell/colours.h"

namespace kakiro {

EditorTab::EditorTab(QWidget* master) : QWidget(master) {
    scene_ = new QGraphicsScene(this);
    canvas = new QGraphicsView(scene_, this);
    canvas->setBackgroundBrush(colour::GRAY80);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(canvas);
}

void EditorTab::handle_drop(const QStringList&) {
    // Opening a dropped sample PDF arrives with the editor's page view.
}

}  // namespace kakiro
