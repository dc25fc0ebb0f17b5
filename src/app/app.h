#pragma once

#include <QPoint>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <functional>

class QDropEvent;
class QTabWidget;

namespace kakiro {

class EditorTab;
class RunTab;
class PageEditTab;

// How the main window builds its three tabs; tests put their own in.
struct TabFactory {
    std::function<EditorTab*(QWidget* nb)> editor;
    std::function<RunTab*(QWidget* nb, const QStringList& files)> runner;
    std::function<PageEditTab*(QWidget* nb)> pager;

    static TabFactory standard();
};

// The main window: the notebook with the template editor, batch filling
// and page editor tabs, and the routing of dropped files to the shown tab.
class App : public QWidget {
public:
    explicit App(const QStringList& files, const TabFactory& tabs = TabFactory::standard());

    QTabWidget* nb;
    EditorTab* editor;
    RunTab* runner;
    PageEditTab* pager;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Asks before unsaved fields of the editor are lost, and before a batch
    // in progress is stopped.
    void closeEvent(QCloseEvent* event) override;

private:
    void center_window(int w, int h);
    void enable_drop();
    void on_drop(const QDropEvent& event);
};

}  // namespace kakiro
