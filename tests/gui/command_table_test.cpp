// The command tables of the template editor and the page editor: every
// button, every key and every menu entry of a command reaches that
// command's one action, so the three can never do different things.

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "editor_fixtures.h"
#include "engine/records/json.h"
#include "home_test_case.h"
#include "page_fixtures.h"
#include "pdf_pages/page_edit_tab.h"
#include "scripted_dialogs.h"
#include "scripted_field_dialogs.h"
#include "shell/command_table.h"
#include "test_registry.h"

namespace kakiro {

class CommandTableTest : public testing::HomeTestCase {
    Q_OBJECT

    // Each command's buttons and keys trigger its action once each; keys
    // go to `key_target`, a widget of the tab that takes none of them.
    static void each_button_and_key_runs_its_action(const CommandTable& table, QWidget* key_target) {
        for (const Command& command : table.commands()) {
            QAction* action = table.action(command.name);
            QVERIFY2(action, qPrintable(command.name));
            QSignalSpy triggered(action, &QAction::triggered);
            int expected = 0;
            for (QAbstractButton* button : command.buttons) {
                button->setEnabled(true);  // undo and redo wait for a step
                button->click();
                QVERIFY2(triggered.count() == ++expected, qPrintable(command.name + ": its button"));
            }
            for (const QKeySequence& keys : command.keys) {
                key_target->setFocus();
                QTest::keySequence(key_target, keys);
                QVERIFY2(triggered.count() == ++expected,
                         qPrintable(command.name + ": the key " + keys.toString() + " reaches it alone"));
            }
        }
    }

    // Every entry of `menu` is the action of a command of `table`.
    static void menu_shows_table_actions(const CommandTable& table, const QMenu* menu, const char* which) {
        int entries = 0;
        for (QAction* entry : menu->actions()) {
            if (entry->isSeparator()) continue;
            ++entries;
            const bool known = std::any_of(table.commands().begin(), table.commands().end(),
                                           [&](const Command& c) { return table.action(c.name) == entry; });
            QVERIFY2(known, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(which), entry->text())));
        }
        QVERIFY2(entries > 0, which);
    }

private slots:
    void the_editors_commands_have_one_action_each() {
        testing::ScopedDialogs fake;  // what a command asks is cancelled
        testing::ScriptedFieldDialogs field_dialogs;
        const auto tab = testing::shown_editor(900, 700);
        tab->handle_drop({testing::write_a4_sample(home_->file("form.pdf"), 2)});
        tab->replace_fields(Json::array({Json{{"type", "fixed"}, {"fontsize", 12}, {"value", "記入"}, {"page", 0},
                                              {"x", 100}, {"y", 100}}}));
        const QPointF on_field = tab->view().to_canvas(QPointF(110, 96));
        const std::unique_ptr<QMenu> menu(tab->context_menu_at(on_field));
        menu_shows_table_actions(tab->command_table(), menu.get(), "the field's menu");
        each_button_and_key_runs_its_action(tab->command_table(), tab->panel->btn_edit);
    }

    void the_page_editors_commands_have_one_action_each() {
        testing::ScopedDialogs fake;
        const auto tab = page_fixtures::tab_with({page_fixtures::labelled_pdf(*home_, "a.pdf", 4)});
        tab->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(tab.get()));
        menu_shows_table_actions(tab->command_table(), tab->page_menu(1), "the page menu");
        menu_shows_table_actions(tab->command_table(), tab->btn_order->menu(), "スキャン");
        menu_shows_table_actions(tab->command_table(), tab->btn_choose->menu(), "選択");
        each_button_and_key_runs_its_action(tab->command_table(), tab->btn_select_all);
    }
};

KAKIRO_GUI_TEST(CommandTableTest);

}  // namespace kakiro

#include "command_table_test.moc"
