/*
 * Shows one page of the tab's sequence in its own window and passes turns and crops back to the
 * tab. The page is remembered by entry id; present_index turns that into a current position before
 * each use, and show_page then updates the label and asks the worker for a picture if the job has
 * changed. Results come back through take_picture, which drops those that no longer match
 * `wanted_` and records the accepted one in `shown_`. Mouse events on the picture are caught by
 * the event filter and become a step or a crop. The first picture centres the window, and later
 * ones move it only when it would leave the screen.
 */
#include "pdf_pages/page_preview.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRubberBand>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include "pdf_pages/page_crop.h"
#include "pdf_pages/page_edit_tab.h"
#include "pdf_pages/page_grid.h"
#include "shell/colours.h"
#include "shell/column_layout.h"
#include "shell/dialogs.h"
#include "shell/window_placement.h"

namespace kakiro {
namespace {

QSize screen_size() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

// The part of the screen that taskbars and the like leave free, or the whole fallback size when
// there is no screen.
QRect available_area() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(QPoint(0, 0), screen_size());
}

// The smallest share of the screen an image keeps, however little room
// there is beside the window.
constexpr double MIN_SHARE = 0.3;

// One page at a time: room for its fonts and pictures while stepping back
// and forth.
constexpr std::size_t PREVIEW_STORE = 64 * pdf::MB;

}  // namespace

// The window is shown before the page is looked up, because present_index closes the preview with
// its note only while it is visible. The preview deletes itself on closing, so the returned
// pointer is good only until then.
PagePreview* PagePreview::open(PageEditTab* tab, int index) {
    auto* preview = new PagePreview(tab, index);
    preview->show();
    preview->show_page();
    preview->activateWindow();
    preview->setFocus();
    return preview;
}

// The tab is the parent, so the preview is destroyed with it and `tab_` stays valid; Qt::Window
// still gives it a window of its own.
PagePreview::PagePreview(PageEditTab* tab, int index) : QWidget(tab, Qt::Window), tab_(tab), index_(index) {
    // An index outside the sequence leaves `entry_` at 0, the id that stands for no entry.
    if (index >= 0 && index < static_cast<int>(tab->pages().size())) entry_ = tab->pages()[size_t(index)].id;
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("プレビュー"));
    setFocusPolicy(Qt::StrongFocus);

    QVBoxLayout* column = tight_column(this);
    QHBoxLayout* bar = padded_row(column, 4, 4);
    auto* previous = new QPushButton(QStringLiteral("◀ 前"), this);
    auto* next = new QPushButton(QStringLiteral("次 ▶"), this);
    auto* turn = new QPushButton(QStringLiteral("右90°回転"), this);
    auto* uncrop = new QPushButton(QStringLiteral("トリミング解除"), this);
    auto* close_button = new QPushButton(QStringLiteral("閉じる"), this);
    lbl_ = new QLabel(this);
    bar->addWidget(previous);
    bar->addSpacing(4);
    bar->addWidget(next);
    bar->addSpacing(12);
    bar->addWidget(lbl_);
    bar->addStretch(1);
    bar->addWidget(uncrop);
    bar->addSpacing(4);
    bar->addWidget(turn);
    bar->addSpacing(4);
    bar->addWidget(close_button);

    canvas_ = new QLabel(this);
    canvas_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    canvas_->setStyleSheet(colour::background_style(colour::GRAY70));
    canvas_->setToolTip(QStringLiteral("クリックで次のページ。ドラッグで囲んだ範囲だけを表示（トリミング）"));
    canvas_->installEventFilter(this);
    column->addWidget(canvas_, 1);
    // What the mouse does on the page, said where it is seen, not only in a tooltip.
    auto* hint = new QLabel(QStringLiteral("ドラッグで囲んだ範囲にトリミング。クリックで次のページ。"), this);
    hint->setObjectName(QStringLiteral("preview_hint"));
    hint->setWordWrap(true);  // never wider than the page shown
    hint->setStyleSheet(colour::text_colour_style(colour::GRAY30));
    hint->setContentsMargins(8, 2, 8, 4);
    column->addWidget(hint);
    // A child of the canvas, so it takes the same coordinates as the mouse events there.
    band_ = new QRubberBand(QRubberBand::Rectangle, canvas_);
    worker_ = new PagePictureWorker(1, PREVIEW_STORE, render_picture, [this](const PagePicture& p) { take_picture(p); }, this);

    // Clicking a button leaves the keyboard focus where it was, with the preview.
    for (QPushButton* button : {previous, next, uncrop, turn, close_button}) button->setFocusPolicy(Qt::NoFocus);
    commands_.add({
        {"previous", QStringLiteral("前のページ"), {QKeySequence(Qt::Key_Left)}, {previous}, [this] { step(-1); }},
        {"next", QStringLiteral("次のページ"), {QKeySequence(Qt::Key_Right)}, {next}, [this] { step(1); }},
        {"rotate", QStringLiteral("右90°回転"), {}, {turn}, [this] { rotate(90); }},
        {"clear_crop", QStringLiteral("トリミング解除"), {}, {uncrop}, [this] { clear_crop(); },
         QStringLiteral("ページ全体を表示に戻す（選択中のページならその選択すべて）")},
        {"close", QStringLiteral("閉じる"), {QKeySequence(Qt::Key_Escape)}, {close_button}, [this] { close(); }},
    });
}

QAction* PagePreview::command(const QString& name) const {
    return commands_.action(name);
}

QString PagePreview::label_text() const {
    return lbl_->text();
}

// The label follows at once; the picture when the worker has it.
std::optional<int> PagePreview::present_index() {
    // The position is looked up anew at each call, since pages may have been moved, added or
    // removed since the last one.
    const std::optional<int> at = tab_->index_of_entry(entry_);
    if (at) {
        index_ = *at;
        return at;
    }
    // close() hides the window before the note opens, so a further call while the note is up finds
    // it invisible and does not show a second one.
    if (isVisible()) {
        close();
        dialogs().show_info(nullptr, QStringLiteral("プレビュー"),
                            QStringLiteral("表示していたページがなくなったため、プレビューを閉じました。"));
    }
    return std::nullopt;
}

// A closed preview may still exist for a moment, waiting to be deleted; it ignores changes.
void PagePreview::follow() {
    if (isVisible()) show_page();
}

// The job holds the entry with its rotation and crop as well as the box, so a change to any of
// these asks for a new picture.
void PagePreview::show_page() {
    if (!present_index()) return;
    const int count = static_cast<int>(tab_->pages().size());
    // The same picture asked for again (the grid changed elsewhere) is
    // already on its way or on show.
    const PagePictureJob job = tab_->picture_job(index_, image_box());
    if (job != wanted_) {
        wanted_ = job;
        worker_->want({job});
    }
    const PageEntry& entry = tab_->pages()[static_cast<size_t>(index_)];
    const QString rotation = entry.rot != 0 ? QStringLiteral("\u3000回転 %1°").arg(entry.rot) : QString();
    const QString cropped = entry.crop ? QStringLiteral("\u3000トリミング") : QString();
    lbl_->setText(QStringLiteral("ページ %1 / %2%3%4").arg(index_ + 1).arg(count).arg(rotation, cropped));
    setWindowTitle(QStringLiteral("プレビュー \u2014 ページ %1").arg(index_ + 1));
}

void PagePreview::take_picture(const PagePicture& picture) {
    // A slow result for page 3 is dropped here when the user has already gone on to page 4.
    if (picture.job != wanted_) return;  // asked for before the latest change
    // `wanted_` keeps the failed job, so show_page does not ask for it again, and does not warn
    // again, until the entry, the file or the box changes.
    if (picture.image.isNull()) {
        // The former image stays.
        const int index = index_;
        dialogs().show_warning(nullptr, QStringLiteral("Kakiro"), tab_->render_problem(index, picture.problem));
        return;
    }
    shown_ = picture.job;
    canvas_->setPixmap(QPixmap::fromImage(picture.image));
    // The canvas is exactly as large as the picture, so mouse positions on it are picture pixels,
    // as crop_to needs.
    canvas_->setFixedSize(picture.image.size());
    adjustSize();
    if (placed_)
        keep_on_screen();
    else
        center();
}

void PagePreview::step(int delta) {
    const std::optional<int> at = present_index();
    if (!at) return;
    const int count = static_cast<int>(tab_->pages().size());
    // Steps stop at both ends: on the first of five pages, -1 gives clamp(-1, 0, 4) = 0 and the
    // page stays. Only the id changes here; show_page works out `index_` from it.
    entry_ = tab_->pages()[size_t(std::clamp(*at + delta, 0, count - 1))].id;
    show_page();
}

void PagePreview::rotate(int deg) {
    const std::optional<int> at = present_index();
    if (!at) return;
    // The tab owns the sequence and makes the change. If it has already called follow(), the
    // show_page below finds the same job and only rewrites the label.
    tab_->rotate_entry(*at, deg);
    show_page();
}

void PagePreview::crop_to(const QRect& dragged) {
    const std::optional<int> at = present_index();
    if (!at) return;
    const PageEntry& entry = tab_->pages()[size_t(*at)];
    // `dragged` is in pixels of the picture on show, so it has a meaning only for the rotation and
    // crop that picture was made with. Refused are a drag before the first picture, one while a
    // newer picture is awaited, and one after the entry changed in the tab.
    if (!shown_ || shown_ != wanted_ || entry != shown_->entry) {
        dialogs().show_info(nullptr, QStringLiteral("トリミング"),
                            QStringLiteral("ページを表示し直しているため、範囲を決められませんでした。表示されてから、もう一度囲んでください。"));
        return;
    }
    tab_->crop_entries(*at, crop_from_view(entry, tab_->file_shown_size(*at), dragged, canvas_->size()));
    show_page();
}

void PagePreview::clear_crop() {
    const std::optional<int> at = present_index();
    if (!at) return;
    tab_->clear_crop(*at);
    show_page();
}

// 80 % of the screen; once the window is placed (and its frame known), no
// more than the screen's free area leaves beside the window's frame, so a
// wider or turned page keeps its size and the window moves to show it.
QSize PagePreview::image_box() const {
    const QSize screen = screen_size();
    QSize box(static_cast<int>(screen.width() * 0.8), static_cast<int>(screen.height() * 0.8));
    if (!placed_) return box;
    // The frame less the canvas is what title bar, buttons and hint take up. On a 1920 x 1080
    // screen the box starts at 1536 x 864; with 1040 pixels of free height and 240 taken up, its
    // height drops to 800.
    const QSize room = available_area().size() - (frameGeometry().size() - canvas_->size());
    const QSize least(static_cast<int>(screen.width() * MIN_SHARE), static_cast<int>(screen.height() * MIN_SHARE));
    // The lower limit is applied last, so it wins even when there is less room than that.
    return box.boundedTo(room).expandedTo(least);
}

// Only when the window no longer fits where it is: it moves back onto the
// screen, as little as it must.
void PagePreview::keep_on_screen() {
    const QRect area = available_area();
    const QRect frame = frameGeometry();
    // right() is the last pixel inside the area, hence the + 1. With an area of 0 to 1919, a frame
    // 800 wide at 1300 moves to 1120. The outer max wins for a frame wider than the area, which
    // keeps its left edge in view.
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    if (x != frame.left() || y != frame.top()) move(x, y);
}

void PagePreview::center() {
    // Pending window events are handled first, so that size() is read from a window that has
    // settled.
    QCoreApplication::processEvents();
    move(centered_origin(screen_size(), size()));
    // From now on image_box takes the frame into account and take_picture no longer centres.
    placed_ = true;
}

bool PagePreview::eventFilter(QObject* watched, QEvent* event) {
    // Returning true keeps the event from the label itself; everything else goes the usual way.
    if (watched == canvas_ && on_canvas_mouse(event)) return true;
    return QWidget::eventFilter(watched, event);
}

// A click steps to the next page; a drag crops to the rectangle it spans.
bool PagePreview::on_canvas_mouse(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    // Two quick clicks arrive as press, release, double click, release. The first release steps
    // once and the double click steps again; the last release finds no `press_` and does nothing,
    // so two clicks make two steps.
    if (type == QEvent::MouseButtonDblClick) {
        if (mouse->button() == Qt::LeftButton) step(1);
        return true;
    }
    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() == Qt::LeftButton) press_ = at;
        return true;
    }
    if (!press_) return true;
    // normalized() lets a drag run in any direction, and a drag that leaves the picture is cut off
    // at its edge.
    const QRect spanned = QRect(*press_, at).normalized().intersected(canvas_->rect());
    const bool dragged = std::abs(at.x() - press_->x()) >= DRAG_THRESHOLD || std::abs(at.y() - press_->y()) >= DRAG_THRESHOLD;
    // The band appears only once the movement counts as a drag, so a plain click does not make it
    // flash.
    if (type == QEvent::MouseMove) {
        band_->setGeometry(spanned);
        band_->setVisible(dragged);
        return true;
    }
    // Cleared before the step or crop, since either may open a dialog, and mouse events arriving
    // meanwhile must not continue this drag.
    press_.reset();
    band_->hide();
    // A long but thin drag does neither: from (10, 10) to (14, 50) it has moved 40 pixels down, so
    // it is no click, but the rectangle is only 5 wide and too narrow to crop to.
    if (!dragged)
        step(1);
    else if (spanned.width() >= DRAG_THRESHOLD && spanned.height() >= DRAG_THRESHOLD)
        crop_to(spanned);
    return true;
}

}  // namespace kakiro
