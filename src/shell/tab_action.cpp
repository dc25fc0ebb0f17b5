/*
 * Creates an action and limits its shortcuts to one tab.
 */
#include "shell/tab_action.h"

#include <QAction>
#include <QWidget>

namespace kakiro {

QAction* add_tab_action(QWidget* tab, const QList<QKeySequence>& keys, const std::function<void()>& run) {
    auto* action = new QAction(tab);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    tab->addAction(action);
    // With the tab as context, the connection ends when the tab is destroyed.
    QObject::connect(action, &QAction::triggered, tab, run);
    return action;
}

}  // namespace kakiro
