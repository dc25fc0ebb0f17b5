/*
 * Turns each command into one QAction that its keys, buttons and menu entries share. add() creates
 * the action, wires the buttons to it and files it by name; action() and fill() look it up there,
 * so commands must be added before a menu is filled with them.
 */
#include "shell/command_table.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QWidget>

#include "shell/tab_action.h"

namespace kakiro {

QString key_name(const QKeySequence& key) {
    // Qt's portable names, but the keys Qt abbreviates spelt out as the
    // keyboard and the tooltips always named them.
    static const std::map<QString, QString> SPELT_OUT{
        {"Del", "Delete"}, {"PgUp", "PageUp"}, {"PgDown", "PageDown"}};
    // "Ctrl++" loses its last two characters, leaving "Ctrl", and gets "+" back as its own part. A
    // lone "+" splits into two empty parts, which join to "+" again.
    const QString portable = key.toString(QKeySequence::PortableText);
    // Split at the '+' between keys, not at the key '+' itself (Ctrl++).
    QStringList parts = portable.endsWith(QLatin1String("++")) ? portable.chopped(2).split(QLatin1Char('+')) << QStringLiteral("+")
                                                                : portable.split(QLatin1Char('+'));
    for (QString& part : parts) {
        const auto found = SPELT_OUT.find(part);
        if (found != SPELT_OUT.end()) part = found->second;
    }
    return parts.join(QLatin1Char('+'));
}

// An empty show_tip is replaced here, so add() can call show_tip_ without testing it; calling an
// empty std::function throws.
CommandTable::CommandTable(QWidget* window, ShowTip show_tip)
    : window_(window),
      show_tip_(show_tip ? std::move(show_tip) : [](QAbstractButton* button, const QString& tip) { button->setToolTip(tip); }) {}

QString CommandTable::tip_text(const Command& command) {
    QStringList ways;
    if (!command.keys.isEmpty()) ways << key_name(command.keys.front());
    if (!command.tip_also.isEmpty()) ways << command.tip_also;
    if (ways.isEmpty()) return command.tip;
    // Only the first key is named. Both values go in with one arg() call, so a "%2" inside the tip
    // text is not taken for a placeholder.
    return QStringLiteral("%1 (%2)").arg(command.tip, ways.join(QStringLiteral("、")));
}

void CommandTable::add(const Command& command) {
    QAction* action = add_tab_action(command.key_scope ? command.key_scope : window_, command.keys, command.run);
    action->setText(command.text);
    const QString tip = command.tip.isEmpty() ? QString() : tip_text(command);
    for (QAbstractButton* button : command.buttons) {
        QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
        QObject::connect(action, &QAction::enabledChanged, button, &QAbstractButton::setEnabled);
        // enabledChanged reports only later changes, so the button's starting state is copied by
        // hand.
        button->setEnabled(action->isEnabled());
        if (!tip.isEmpty()) show_tip_(button, tip);
    }
    // Adding a name again makes lookups find the newer action, while commands_ lists both.
    actions_[command.name] = action;
    commands_.push_back(command);
}

void CommandTable::add(const std::vector<Command>& commands) {
    for (const Command& command : commands) add(command);
}

QAction* CommandTable::action(const QString& name) const {
    const auto found = actions_.find(name);
    if (found != actions_.end()) return found->second;
    // Noted once per name, however often it is asked for; the list is mutable because lookups are
    // const.
    if (!unknown_names_.contains(name)) unknown_names_ << name;
    return nullptr;
}

void CommandTable::fill(QMenu* menu, const QStringList& names) const {
    for (const QString& name : names) {
        // An unknown name adds nothing to the menu, but action() has noted it.
        if (name.isEmpty())
            menu->addSeparator();
        else if (QAction* found = action(name))
            menu->addAction(found);
    }
}

}  // namespace kakiro
