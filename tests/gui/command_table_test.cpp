// The command tables of every window (the template editor, the page
// editor and its preview, the batch tab and its merge panel): every
// button, every key and every menu entry of a command reaches that
// command's one action, a disabled command closes every way in, the tips
// name the keys the table has, and a name no command has is caught.

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

#include "batch/merge_panel.h"
#include "batch/run_tab.h"
#include "editor_fixtures.h"
#include "engine/records/json.h"
#include "home_test_case.h"
#include "page_fixtures.h"
#include "pdf_pages/page_edit_tab.h"
#include "pdf_pages/page_preview.h"
#include "scripted_dialogs.h"
#include "scripted_field_dialogs.h"
#include "shell/command_table.h"
#include "shell/tooltip.h"
#include "test_registry.h"

namespace kakiro {

class CommandTableTest : public testing::HomeTestCase {
    Q_OBJECT

    // Where a command's keys are sent: a widget of its scope that takes none of them.
    static QWidget* key_target_of(const Command& command, QWidget* fallback) {
        return command.key_scope ? command.key_scope : fallback;
    }

    // Clicks the command's buttons and sends its keys.
    static void take_every_way_in(const Command& command, QWidget* key_target) {
        for (QAbstractButton* button : command.buttons) button->click();
        for (const QKeySequence& keys : command.keys) {
            key_target_of(command, key_target)->setFocus();
            QTest::keySequence(key_target_of(command, key_target), keys);
        }
    }

    // Each command's buttons and keys trigger its action once each; while
    // it is disabled, its buttons are disabled too and neither they nor
    // its keys reach it. What the commands do is cut off: only the way in
    // is under test, so no command opens a dialog or closes the window.
    static void every_way_in_reaches_its_action(const CommandTable& table, QWidget* key_target) {
        for (const Command& command : table.commands()) {
            QAction* action = table.action(command.name);
            QVERIFY2(action, qPrintable(command.name));
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            QSignalSpy triggered(action, &QAction::triggered);
            action->setEnabled(true);
            int expected = 0;
            for (QAbstractButton* button : command.buttons) {
                QVERIFY2(button->isEnabled(), qPrintable(command.name + ": its button follows the action"));
                button->click();
                QVERIFY2(triggered.count() == ++expected, qPrintable(command.name + ": its button"));
            }
            for (const QKeySequence& keys : command.keys) {
                QWidget* target = key_target_of(command, key_target);
                target->setFocus();
                QTest::keySequence(target, keys);
                QVERIFY2(triggered.count() == ++expected,
                         qPrintable(command.name + ": the key " + keys.toString() + " reaches it alone"));
            }
            action->setEnabled(false);
            for (QAbstractButton* button : command.buttons)
                QVERIFY2(!button->isEnabled(), qPrintable(command.name + ": its button is disabled with it"));
            take_every_way_in(command, key_target);
            QVERIFY2(triggered.count() == expected, qPrintable(command.name + ": disabled, nothing reaches it"));
            action->setEnabled(true);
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

    // The tip a button shows: its Qt tooltip, else the editor's own hover tip.
    static QString shown_tip(const QAbstractButton* button) {
        if (!button->toolTip().isEmpty()) return button->toolTip();
        for (QObject* child : button->children())
            if (const auto* tip = dynamic_cast<const Tooltip*>(child)) return tip->text();
        return {};
    }

    // A command with a tip and a key names its first key in every
    // button's tip; `exact` are whole tips as the user reads them.
    static void tips_name_the_keys(const CommandTable& table, const std::map<QString, QString>& exact) {
        for (const Command& command : table.commands()) {
            if (command.tip.isEmpty()) continue;
            for (const QAbstractButton* button : command.buttons) {
                const QString tip = shown_tip(button);
                QVERIFY2(tip.startsWith(command.tip), qPrintable(command.name + ": " + tip));
                if (!command.keys.isEmpty())
                    QVERIFY2(tip.contains(key_name(command.keys.front())), qPrintable(command.name + ": " + tip));
            }
        }
        for (const auto& [name, text] : exact) {
            const auto found = std::find_if(table.commands().begin(), table.commands().end(),
                                            [&](const Command& c) { return c.name == name; });
            QVERIFY2(found != table.commands().end(), qPrintable(name));
            QCOMPARE(shown_tip(found->buttons.front()), text);
        }
    }

    static void no_unknown_names(const CommandTable& table, const char* which) {
        QVERIFY2(table.unknown_names().isEmpty(),
                 qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(which), table.unknown_names().join(", "))));
    }

private slots:
    void keys_are_named_as_the_user_reads_them_data() {
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("name");
        QTest::newRow("save as") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) << "Ctrl+Shift+S";
        QTest::newRow("delete") << QKeySequence(Qt::Key_Delete) << "Delete";
        QTest::newRow("zoom in") << QKeySequence(Qt::CTRL | Qt::Key_Plus) << "Ctrl++";
        QTest::newRow("zoom out") << QKeySequence(Qt::CTRL | Qt::Key_Minus) << "Ctrl+-";
        QTest::newRow("page up") << QKeySequence(Qt::Key_PageUp) << "PageUp";
    }
    void keys_are_named_as_the_user_reads_them() {
        QFETCH(QKeySequence, key);
        QFETCH(QString, name);
        QCOMPARE(key_name(key), name);
    }

    void a_name_no_command_has_is_caught() {
        QWidget window;
        CommandTable table(&window);
        table.add({"known", QStringLiteral("既知"), {}, {}, [] {}});
        QMenu menu;
        table.fill(&menu, {"known", "", "knwon"});
        QCOMPARE(menu.actions().size(), 2);  // the known entry and the separator
        QVERIFY(!table.action(QStringLiteral("missing")));
        QCOMPARE(table.unknown_names(), QStringList({"knwon", "missing"}));
    }

    void the_editors_commands() {
        testing::ScopedDialogs fake;  // what a command asks is cancelled
        testing::ScriptedFieldDialogs field_dialogs;
        const auto tab = testing::shown_editor(900, 700);
        tab->handle_drop({testing::write_a4_sample(home_->file("form.pdf"), 2)});
        tab->replace_fields(Json::array({Json{{"type", "fixed"}, {"fontsize", 12}, {"value", "記入"}, {"page", 0},
                                              {"x", 100}, {"y", 100}}}));
        const QPointF on_field = tab->view().to_canvas(QPointF(110, 96));
        const std::unique_ptr<QMenu> menu(tab->context_menu_at(on_field));
        menu_shows_table_actions(tab->command_table(), menu.get(), "the field's menu");
        QVERIFY2(!tab->panel->btn_undo->isEnabled(), "nothing to undo yet");
        tips_name_the_keys(tab->command_table(),
                           {{"save", QStringLiteral("テンプレートを保存します。保存・読込したファイルがあればそこへ (Ctrl+S)")},
                            {"zoom_out", QStringLiteral("縮小 (Ctrl+-、Ctrl+ホイール)")},
                            {"edit", QStringLiteral("選択した欄を編集します (ダブルクリックでも)")},
                            {"page_prev", QStringLiteral("前のページ (PageUp、最初は Home)")},
                            {"delete_all", QStringLiteral("すべてのページの欄を削除します")}});
        every_way_in_reaches_its_action(tab->command_table(), tab->panel->btn_edit);
        no_unknown_names(tab->command_table(), "editor");
    }

    void the_page_editors_commands() {
        testing::ScopedDialogs fake;
        const auto tab = page_fixtures::tab_with({page_fixtures::labelled_pdf(*home_, "a.pdf", 4)});
        tab->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(tab.get()));
        menu_shows_table_actions(tab->command_table(), tab->page_menu(1), "the page menu");
        menu_shows_table_actions(tab->command_table(), tab->btn_order->menu(), "スキャン");
        menu_shows_table_actions(tab->command_table(), tab->btn_choose->menu(), "選択");
        tips_name_the_keys(tab->command_table(), {{"delete", QStringLiteral("選択したページを削除 (Delete)")},
                                                  {"rotate_left", QStringLiteral("選択したページを左へ回転 (Ctrl+Shift+R)")},
                                                  {"print", QStringLiteral("すべてのページを今の並び順で印刷 (Ctrl+P)")}});
        every_way_in_reaches_its_action(tab->command_table(), tab->btn_select_all);
        no_unknown_names(tab->command_table(), "page editor");
    }

    void the_previews_commands() {
        testing::ScopedDialogs fake;
        const auto tab = page_fixtures::tab_with({page_fixtures::labelled_pdf(*home_, "a.pdf", 3)});
        PagePreview* preview = PagePreview::open(tab.get(), 1);
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        tips_name_the_keys(preview->command_table(),
                           {{"clear_crop", QStringLiteral("ページ全体を表示に戻す（選択中のページならその選択すべて）")}});
        every_way_in_reaches_its_action(preview->command_table(), preview);
        no_unknown_names(preview->command_table(), "preview");
        QVERIFY2(preview->isVisible(), "the commands were cut off, so Escape closed nothing");
        preview->close();
    }

    void the_batch_tabs_commands() {
        testing::ScopedDialogs fake;
        RunTab tab(nullptr, {});
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        QVERIFY2(!tab.btn_print->isEnabled(), "nothing printed yet");
        QVERIFY2(!tab.btn_stop->isEnabled(), "no run to stop");
        tips_name_the_keys(tab.command_table(), {{"remove", QStringLiteral("選択したPDFを一覧から外します (Delete)")}});
        every_way_in_reaches_its_action(tab.command_table(), tab.suffix_entry);
        no_unknown_names(tab.command_table(), "batch tab");
        every_way_in_reaches_its_action(tab.merge_panel->command_table(), tab.merge_panel);
        no_unknown_names(tab.merge_panel->command_table(), "merge panel");
    }

    // Delete removes the selected PDFs in the list, and only there: typed
    // in the suffix it is the field's own key.
    void the_batch_tabs_delete_key_works_in_the_list_alone() {
        testing::ScopedDialogs fake;
        RunTab tab(nullptr, {home_->file("a.pdf"), home_->file("b.pdf")});
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        tab.suffix_entry->setFocus();
        tab.suffix_entry->setCursorPosition(0);
        QTest::keyClick(tab.suffix_entry, Qt::Key_Delete);
        QCOMPARE(tab.suffix_entry->text(), QStringLiteral("記入済"));
        QCOMPARE(tab.files().size(), 2);
        tab.listbox->setFocus();
        tab.listbox->setCurrentRow(0);
        QTest::keyClick(tab.listbox, Qt::Key_Delete);
        QCOMPARE(tab.files(), QStringList{home_->file("b.pdf")});
    }
};

KAKIRO_GUI_TEST(CommandTableTest);

}  // namespace kakiro

#include "command_table_test.moc"
