#pragma once

// What the page editor's tests share: labelled PDFs, a shown tab, the
// mouse on the grid, and the pages of a written file.

#include <QMouseEvent>
#include <QTest>

#include <memory>

#include "engine/pdf/document.h"
#include "pdf_fixture.h"
#include "pdf_pages/page_edit_tab.h"
#include "pdf_pages/page_grid.h"
#include "temp_home.h"

namespace kakiro::page_fixtures {

constexpr Qt::KeyboardModifiers NONE = Qt::NoModifier;

inline QPoint cell_centre(int i, int cols) {
    return {(i % cols) * CELL_W + CELL_W / 2, (i / cols) * CELL_H + CELL_H / 2};
}

inline void send_mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers,
                       Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, modifiers);
    QCoreApplication::sendEvent(target, &event);
}

inline void click(PageEditTab& tab, int i, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPoint at = cell_centre(i, tab.cols());
    send_mouse(tab.canvas->viewport(), QEvent::MouseButtonPress, at, modifiers, Qt::LeftButton);
    send_mouse(tab.canvas->viewport(), QEvent::MouseButtonRelease, at, modifiers, Qt::NoButton);
}

// A PDF in `home` whose pages say "P{first}", "P{first + 1}"..., each of
// `size` points and turned by `rotate`.
inline QString labelled_pdf(const testing::TempHome& home, const QString& name, int pages, int first = 1,
                            int rotate = 0, std::array<double, 4> size = {0, 0, 595, 842}) {
    QList<testing::FixturePage> list;
    for (int i = 0; i < pages; ++i) {
        testing::FixturePage page;
        page.media_box = size;
        page.rotate = rotate;
        page.texts = {{72, 700, 24, "P" + QByteArray::number(first + i)}};
        list << page;
    }
    const QString path = home.file(name);
    testing::write_pdf(path, list);
    return path;
}

// A shown tab four columns wide holding `paths`.
inline std::unique_ptr<PageEditTab> tab_with(const QStringList& paths) {
    auto tab = std::make_unique<PageEditTab>(nullptr);
    tab->resize(4 * CELL_W + 60, 900);
    tab->show();
    tab->handle_drop(paths);
    return tab;
}

// Lets the workers finish and their thumbnails reach the grid.
inline void wait_for_thumbnails(const PageEditTab& tab) {
    QTRY_VERIFY_WITH_TIMEOUT(!tab.thumbnails_pending(), 20000);
}

// The texts "P1", "P2"... that identify the pages of a written PDF.
inline QStringList page_labels(const QString& path) {
    const pdf::Document doc = pdf::Document::open(path);
    QStringList labels;
    for (int i = 0; i < doc.page_count(); ++i) labels << doc.page(i).text().trimmed();
    return labels;
}

}  // namespace kakiro::page_fixtures
