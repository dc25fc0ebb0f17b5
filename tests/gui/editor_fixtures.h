#pragma once

// What the editor's tests share: samples, a shown tab and the list rows.

#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QWheelEvent>

#include <memory>

#include "editor/editor_tab.h"
#include "editor/field_panel.h"
#include "field_places.h"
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
// A 400 x 600 point page, turned by `rotate` and, with `offset_box`, shown
// through a CropBox that does not start at the origin: the pages on which
// the shown axes differ from the stored ones.
inline QString write_boxed_page(const QString& path, int rotate, bool offset_box) {
    FixturePage page;
    page.media_box = {0, 0, 400, 600};
    page.rotate = rotate;
    if (offset_box) page.crop_box = std::array<double, 4>{50, 60, 350, 560};
    write_pdf(path, {page});
    return path;
}

// The data columns "rotate" and "offset_box" with a row per kind of page.
inline void add_boxed_page_rows() {
    QTest::addColumn<int>("rotate");
    QTest::addColumn<bool>("offset_box");
    QTest::newRow("upright") << 0 << false;
    QTest::newRow("/Rotate 90") << 90 << false;
    QTest::newRow("/Rotate 270") << 270 << false;
    QTest::newRow("offset CropBox") << 0 << true;
    QTest::newRow("/Rotate 90, offset CropBox") << 90 << true;
}

// A wheel turn of `delta` eighths of a degree over `target` at `at`.
inline void wheel(QWidget* target, int delta, Qt::KeyboardModifiers modifiers, QPointF at = {50, 50}) {
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
}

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
