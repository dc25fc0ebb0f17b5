#pragma once

// What the editor's tests share: samples, a shown tab and the list rows.

#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <memory>

#include "editor/editor_tab.h"
#include "editor/field_panel.h"
#include "pdf_fixture.h"

namespace kakiro::testing {

// Writes a PDF of `pages` A4 pages saying "P1", "P2"... (24 pt, baseline
// 700 points up: 142 down in page coordinates) and returns its path.
inline QString write_a4_sample(const QString& path, int pages) {
    QList<FixturePage> list;
    for (int i = 0; i < pages; ++i) {
        FixturePage page;
        page.texts = {{72, 700, 24, "P" + QByteArray::number(i + 1)}};
        list << page;
    }
    write_pdf(path, list);
    return path;
}

// Shown and active, so the tab's keys reach its actions.
inline std::unique_ptr<EditorTab> shown_editor(int width, int height) {
    auto tab = std::make_unique<EditorTab>(nullptr);
    tab->resize(width, height);
    tab->show();
    tab->activateWindow();
    if (!QTest::qWaitForWindowActive(tab.get())) qWarning("the editor's window did not become active");
    return tab;
}

// Undoes until the undo button is disabled; returns how many steps it took.
inline int undo_all(EditorTab& tab) {
    int steps = 0;
    while (tab.panel->btn_undo->isEnabled()) {
        tab.panel->btn_undo->click();
        ++steps;
    }
    return steps;
}

inline QStringList list_rows(const EditorTab& tab) {
    QStringList texts;
    for (int i = 0; i < tab.panel->flist->count(); ++i) texts << tab.panel->flist->item(i)->text();
    return texts;
}

}  // namespace kakiro::testing
