/*
 * Builds the main window from three factory-made tabs and sends dropped files to whichever tab is
 * shown. The constructor places the window, creates the tabs and selects one, and only then
 * installs itself as event filter on the drop surfaces, since most of those belong to the tabs. A
 * drop on any of them passes through eventFilter and on_drop to the current tab's DropHandler.
 * Closing asks the editor first, then the runner.
 */
#include "app/app.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QGraphicsView>
#include <QIcon>
#include <QListWidget>
#include <QMimeData>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "batch/run_tab.h"
#include "editor/editor_tab.h"
#include "pdf_pages/page_edit_tab.h"
#include "shell/drop_handler.h"
#include "shell/resource_dir.h"
#include "shell/window_placement.h"

namespace kakiro {
namespace {

constexpr int WINDOW_W = 980;
constexpr int WINDOW_H = 680;

void set_program_icon() {
    const QIcon icon(resource_dir(QStringLiteral("app.ico")));
    if (icon.availableSizes().isEmpty()) return;  // missing or unusable: Qt's own icon stays
    QApplication::setWindowIcon(icon);
}

// Scroll areas receive drops on their viewport.
QWidget* drop_surface(QWidget* widget) {
    auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    return area ? area->viewport() : widget;
}

QStringList dropped_paths(const QMimeData* mime) {
    QStringList paths;
    if (!mime) return paths;
    for (const QUrl& url : mime->urls()) {
        // URLs that are not local files are skipped, so a drop of nothing else gives an empty
        // list, which is still handed to the tab.
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    }
    return paths;
}

}  // namespace

TabFactory TabFactory::standard() {
    return {
        [](QWidget* nb) { return new EditorTab(nb); },
        [](QWidget* nb, const QStringList& files) { return new RunTab(nb, files); },
        [](QWidget* nb) { return new PageEditTab(nb); },
    };
}

App::App(const QStringList& files, const TabFactory& tabs) {
    setWindowTitle(QStringLiteral("PDF Torvel Ver 1.00"));
    set_program_icon();
    center_window(WINDOW_W, WINDOW_H);

    nb = new QTabWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(nb);

    editor = tabs.editor(nb);
    runner = tabs.runner(nb, files);
    pager = tabs.pager(nb);
    nb->addTab(editor, QStringLiteral("テンプレート作成"));
    nb->addTab(runner, QStringLiteral("一括記入"));
    nb->addTab(pager, QStringLiteral("ページ編集"));
    // Selected before currentChanged is connected, so showing the runner here does not move the
    // focus.
    nb->setCurrentWidget(files.isEmpty() ? static_cast<QWidget*>(editor) : runner);
    // Each tab's keys work wherever the focus is inside it: a click on a
    // tab's header must not take the focus out of the tabs.
    nb->tabBar()->setFocusPolicy(Qt::NoFocus);
    connect(nb, &QTabWidget::currentChanged, this, [this] {
        QWidget* page = nb->currentWidget();
        // Focus already inside the page is left where it is. With no focus widget at all,
        // isAncestorOf(nullptr) is false and the page takes the focus.
        if (page && !page->isAncestorOf(QApplication::focusWidget())) page->setFocus();
    });

    enable_drop();
}

void App::center_window(int w, int h) {
    QCoreApplication::processEvents();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the window's own size stands in, so both sizes passed to centered_origin
    // are equal.
    const QSize screen_size = screen ? screen->geometry().size() : QSize(w, h);
    setGeometry(QRect(centered_origin(screen_size, QSize(w, h)), QSize(w, h)));
}

void App::enable_drop() {
    for (QWidget* target : {static_cast<QWidget*>(this), drop_surface(editor->canvas), drop_surface(runner->listbox),
                            drop_surface(pager->canvas)}) {
        target->setAcceptDrops(true);
        target->installEventFilter(this);
    }
}

bool App::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Drags without URLs, such as selected text, go on to the widget's own handling; returning
        // true below keeps the widget from seeing the event.
        if (!drag->mimeData()->hasUrls()) return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        drop->acceptProposedAction();
        on_drop(*drop);
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void App::closeEvent(QCloseEvent* event) {
    // Unsaved fields first: nothing is stopped for a close that is then cancelled.
    if (editor->confirm_discard() && runner->confirm_stop())
        event->accept();
    else
        event->ignore();
}

void App::on_drop(const QDropEvent& event) {
    // Null both when there is no current tab and when that tab is not a DropHandler; the drop then
    // does nothing.
    auto* handler = dynamic_cast<DropHandler*>(nb->currentWidget());
    if (!handler) return;
    handler->handle_drop(dropped_paths(event.mimeData()));
}

}  // namespace kakiro
