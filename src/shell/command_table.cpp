/*
 * Turns each command into one action on the tab and finds it again by name for menus. Keys,
 * buttons and menu entries all end in that action, so they run the same function.
 */
#include "shell/command_table.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QWidget>

#include "shell/tab_action.h"

namespace kakiro {

void CommandTable::add(const Command& command) {
    QAction* action = add_tab_action(tab_, command.keys, command.run);
    action->setText(command.text);
    for (QAbstractButton* button : command.buttons)
        QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    // A name added twice finds the later action, while commands_ lists both.
    actions_[command.name] = action;
    commands_.push_back(command);
}

void CommandTable::add(const std::vector<Command>& commands) {
    for (const Command& command : commands) add(command);
}

QAction* CommandTable::action(const QString& name) const {
    const auto found = actions_.find(name);
    return found == actions_.end() ? nullptr : found->second;
}

void CommandTable::fill(QMenu* menu, const QStringList& names) const {
    for (const QString& name : names) {
        if (name.isEmpty())
            menu->addSeparator();
        else if (QAction* found = action(name))
            menu->addAction(found);
    }
}

}  // namespace kakiro
