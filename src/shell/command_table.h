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

// One command of a window: what menus call it, its keys, the buttons that
// run it, and what it runs.
struct Command {
    QString name;  // how menus, the window and tests find it
    QString text;  // in menus
    QList<QKeySequence> keys;
    std::vector<QAbstractButton*> buttons;
    std::function<void()> run;
    // The buttons' hover tip, which names the first key after it:
    // "元に戻す (Ctrl+Z)"; none when empty.
    QString tip = {};
    // What else runs it, named after the key: "Ctrl+ホイール".
    QString tip_also = {};
    // Where its keys work: the widget and its children; the whole window
    // when null.
    QWidget* key_scope = nullptr;
};

// How a key is named to the user: Ctrl+Shift+S, Delete.
QString key_name(const QKeySequence& key);

// The commands of one window, each made one action: its keys work wherever
// the focus is in the window (and only there, so two tabs can give a key
// different work), its buttons trigger it and follow its enabled state,
// and menus show that same action. A new command is one entry; key,
// button and menu can never do different things, and disabling the action
// closes every way in.
class CommandTable {
public:
    using ShowTip = std::function<void(QAbstractButton*, const QString&)>;
    // `show_tip` puts a command's tip on its button (a Qt tooltip unless given).
    explicit CommandTable(QWidget* window, ShowTip show_tip = {});

    void add(const Command& command);
    void add(const std::vector<Command>& commands);
    // The named command's action; null for a name not in the table, which
    // is remembered among `unknown_names`.
    QAction* action(const QString& name) const;
    // The named commands appended to `menu`; an empty name is a separator.
    void fill(QMenu* menu, const QStringList& names) const;
    const std::vector<Command>& commands() const { return commands_; }
    // The names asked for that no command has: a misspelling in the code.
    const QStringList& unknown_names() const { return unknown_names_; }
    // The tip a command's buttons show, its key named: "元に戻す (Ctrl+Z)".
    static QString tip_text(const Command& command);

private:
    QWidget* window_;
    ShowTip show_tip_;
    std::vector<Command> commands_;
    std::map<QString, QAction*> actions_;
    mutable QStringList unknown_names_;
};

}  // namespace kakiro
