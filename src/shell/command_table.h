#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

class QAbstractButton;
class QAction;
class QMenu;
class QWidget;

namespace kakiro {

// One command of a tab: what menus call it, its keys, the buttons that
// run it, and what it runs.
struct Command {
    QString name;  // how menus, the tab and tests find it
    QString text;  // in menus
    QList<QKeySequence> keys;
    std::vector<QAbstractButton*> buttons;
    std::function<void()> run;
};

// The commands of one tab, each made one action: its keys work wherever
// the focus is in the tab (and only there, so two tabs can give a key
// different work), its buttons trigger it, and menus show that same
// action. A new command is one entry; key, button and menu can never do
// different things.
class CommandTable {
public:
    explicit CommandTable(QWidget* tab) : tab_(tab) {}

    void add(const Command& command);
    void add(const std::vector<Command>& commands);
    // The named command's action; null for a name not in the table.
    QAction* action(const QString& name) const;
    // The named commands appended to `menu`; an empty name is a separator.
    void fill(QMenu* menu, const QStringList& names) const;
    const std::vector<Command>& commands() const { return commands_; }

private:
    QWidget* tab_;
    std::vector<Command> commands_;
    std::map<QString, QAction*> actions_;
};

}  // namespace kakiro
