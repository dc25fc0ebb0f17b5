/*
 * Draws a scrolling grid of page thumbnails and turns mouse, wheel and menu events into signals.
 * The state it draws (pages, columns, cell sizes, selection, marker) comes from a GridState; the
 * event handlers here do not change it, but report points in grid coordinates and leave the
 * decision to whoever listens. After that state changes, refresh() must run so the scroll range
 * and the picture match it. During a drag, a timer scrolls near the edges and repeats the drag
 * signal.
 */
#include "pdf_pages/page_canvas.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "shell/colours.h"

namespace kakiro {
namespace {

const QColor& GREY_BACKGROUND = colour::GRAY85;
const QColor& NUMBER_COLOUR = colour::GRAY20;
const QColor& SEL_BG = colour::PALE_BLUE;
const QColor& SEL_BORDER = colour::ACCENT_BLUE;
const QColor& BORDER = colour::LIGHT_GRAY;
const QColor& MARKER = colour::ACCENT_BLUE;

constexpr int AUTOSCROLL_EDGE = 40;      // pixels from the edge where a drag scrolls
constexpr int AUTOSCROLL_INTERVAL = 20;  // ms between scroll steps
constexpr int AUTOSCROLL_MAX_STEP = 40;  // pixels per step, at or beyond the edge

// Rounds up so a partly filled last row counts: 10 pages in 4 columns give (10 + 3) / 4 = 3 rows.
int rows_for(const GridState& state) {
    return (static_cast<int>(state.sequence->pages().size()) + state.cols - 1) / state.cols;
}

// Pixels to scroll per step: faster the closer to (or the further past)
// the edge; negative upwards, 0 away from the edges.
int autoscroll_speed(double y, int height) {
    // The depth into the edge zone is halved to get the step. At y = 30 the depth is 10 and the
    // result -5; at y = -60, above the viewport, the depth is 100 and the 50 is capped to -40.
    const double into_top = AUTOSCROLL_EDGE - y;
    const double into_bottom = y - (height - AUTOSCROLL_EDGE);
    const auto speed = [](double depth) {
        return std::clamp(static_cast<int>(std::ceil(depth / 2)), 1, AUTOSCROLL_MAX_STEP);
    };
    if (into_top > 0) return -speed(into_top);
    if (into_bottom > 0) return speed(into_bottom);
    return 0;
}

}  // namespace

PageCanvas::PageCanvas(const GridState& state, QWidget* parent) : QAbstractScrollArea(parent), state_(state) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always there keeps the viewport's width from changing when the number of rows
    // does.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(true);
    QPalette palette = viewport()->palette();
    palette.setColor(viewport()->backgroundRole(), GREY_BACKGROUND);
    viewport()->setPalette(palette);
    autoscroll_.setInterval(AUTOSCROLL_INTERVAL);
    connect(&autoscroll_, &QTimer::timeout, this, [this] { autoscroll_step(); });
}

void PageCanvas::refresh() {
    update_scroll_range();
    viewport()->update();
}

// Adds the vertical offset only, as the grid does not scroll sideways. The result stays valid as a
// grid position after further scrolling.
QPointF PageCanvas::to_canvas(QPointF viewport_point) const {
    return viewport_point + QPointF(0, verticalScrollBar()->value());
}

// First and last index of the rows touching the viewport, both inclusive. With cells 200 high, 4
// columns, 30 pages, a viewport of 500 and the bar at 250, rows 1 to 3 show, so pages 4 to 15.
// Without pages it gives 0 and -1, and a loop over the range does not run.
std::pair<int, int> PageCanvas::visible_range() const {
    const int top = verticalScrollBar()->value();
    const int first_row = top / state_.metrics.cell_h;
    const int last_row = (top + viewport()->height()) / state_.metrics.cell_h;
    const int count = static_cast<int>(state_.sequence->pages().size());
    return {std::min(first_row * state_.cols, count), std::min((last_row + 1) * state_.cols, count) - 1};
}

// Scrolls no further than needed: a row above the view is brought to its top, one below to its
// bottom, and a fully visible one stays put.
void PageCanvas::ensure_visible(int index) {
    const int top = (index / state_.cols) * state_.metrics.cell_h;
    QScrollBar* bar = verticalScrollBar();
    if (top < bar->value())
        bar->setValue(top);
    else if (top + state_.metrics.cell_h > bar->value() + viewport()->height())
        bar->setValue(top + state_.metrics.cell_h - viewport()->height());
}

// Only ends the scrolling; the timer is started by mouse moves, once the pointer is in an edge
// zone.
void PageCanvas::set_dragging(bool dragging) {
    dragging_ = dragging;
    if (!dragging) autoscroll_.stop();
}

void PageCanvas::update_scroll_range() {
    const int height = state_.sequence->pages().empty() ? 0 : rows_for(state_) * state_.metrics.cell_h;
    const int visible = viewport()->height();
    // The bar's value is the grid's top offset in pixels, so its maximum is what does not fit. A
    // grid shorter than the viewport gets 0 and cannot scroll.
    verticalScrollBar()->setRange(0, std::max(0, height - visible));
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setSingleStep(std::max(1, visible / 10));
}

void PageCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    // From here on everything is drawn in grid coordinates, the same that to_canvas gives for the
    // mouse.
    painter.translate(0, -verticalScrollBar()->value());
    const auto [first, last] = visible_range();
    for (int i = first; i <= last; ++i) draw_cell(painter, i, state_.sequence->pages()[static_cast<size_t>(i)]);
    // The marker is a gap, not a page: value 5 in 4 columns draws a line at the left edge of
    // column 1, row 1, before page index 5. It comes after the cells so that they do not cover it.
    if (state_.marker) {
        const int x = (*state_.marker % state_.cols) * state_.metrics.cell_w;
        const int y = (*state_.marker / state_.cols) * state_.metrics.cell_h + 4;
        painter.setPen(QPen(MARKER, 3));
        painter.drawLine(x, y, x, y + state_.metrics.cell_h - 8);
    }
}

void PageCanvas::draw_cell(QPainter& painter, int i, const PageEntry& p) const {
    const GridMetrics& m = state_.metrics;
    const int x0 = (i % state_.cols) * m.cell_w;
    const int y0 = (i / state_.cols) * m.cell_h;
    const bool selected = state_.sequence->selected().count(i) != 0;

    painter.setPen(selected ? QPen(SEL_BORDER, 2) : QPen(BORDER, 1));
    painter.setBrush(selected ? SEL_BG : colour::WHITE);
    // The inset of 3 pixels leaves a gap between neighbouring frames, where the marker line shows.
    painter.drawRect(QRect(QPoint(x0 + 3, y0 + 3), QPoint(x0 + m.cell_w - 3, y0 + m.cell_h - 3)));

    draw_thumbnail(painter, QRect(x0 + (m.cell_w - m.thumb_w) / 2, y0 + 8, m.thumb_w, m.thumb_h), p);

    // The strip under the picture: the page's number, and on a file's first
    // page the file's name beside it, so nothing covers the page itself.
    const QRect strip(x0 + 8, y0 + m.cell_h - 24, m.cell_w - 16, 24);
    // The callback is optional; without it, or with an empty answer, the number is centred alone
    // in the strip.
    const QString caption = caption_of ? caption_of(i) : QString();
    painter.setPen(NUMBER_COLOUR);
    painter.drawText(strip, (caption.isEmpty() ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter, QString::number(i + 1));
    if (!caption.isEmpty()) {
        QFont font = painter.font();
        font.setPointSize(8);
        painter.save();
        painter.setFont(font);
        const QFontMetrics metrics(font);
        const int room = strip.width() - metrics.horizontalAdvance(QString::number(i + 1)) - 8;
        // A long caption is shortened in its middle, so both its beginning and its end, such as a
        // file extension, stay readable.
        painter.drawText(QRect(strip.left(), strip.top(), room, strip.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(caption, Qt::ElideMiddle, room));
        painter.restore();
    }

    if (p.rot != 0) {
        QFont font = painter.font();
        font.setPointSize(8);
        font.setBold(true);
        // Font and pen are set inside save and restore, so the next cell starts with the painter's
        // usual font.
        painter.save();
        painter.setFont(font);
        painter.setPen(SEL_BORDER);
        painter.drawText(QRect(x0, y0 + 10, m.cell_w - 8, 20), Qt::AlignRight | Qt::AlignTop, QStringLiteral("%1°").arg(p.rot));
        painter.restore();
    }
}

// The image, centred at the top of `box`; until it comes, a sheet of the
// page's shape; for a page that cannot be rendered, a note.
void PageCanvas::draw_thumbnail(QPainter& painter, QRect box, const PageEntry& p) const {
    if (const QImage* image = state_.thumbs.image(p)) {
        // QRect::center rounds down for an even width, which the + 1 makes up for. In a box 100
        // wide starting at 0 the centre is 49, and an image 60 wide begins at 49 - 30 + 1 = 20,
        // leaving 20 on both sides.
        painter.drawImage(box.center().x() - image->width() / 2 + 1, box.top(), *image);
        return;
    }
    if (state_.thumbs.has_failed(p)) {
        painter.setPen(QPen(BORDER, 1, Qt::DashLine));
        painter.setBrush(GREY_BACKGROUND);
        painter.drawRect(box);
        painter.setPen(NUMBER_COLOUR);
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("表示できません"));
        return;
    }
    // The largest sheet of the page's proportions that fits: a shape of 100 x 200 in a 160 x 160
    // box becomes 80 x 160. It is placed like the image, so the picture appears where the sheet
    // was.
    const QSize sheet = state_.thumbs.shape(p).scaled(box.size(), Qt::KeepAspectRatio).toSize();
    painter.setPen(QPen(BORDER, 1));
    painter.setBrush(colour::GRAY85);
    painter.drawRect(QRect(QPoint(box.center().x() - sheet.width() / 2 + 1, box.top()), sheet));
}

void PageCanvas::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Done before the signals, so a listener asking for visible_range() already sees the bar's
    // adjusted value. `scrolled` is sent as well because a new height shows other rows even when
    // the bar has not moved.
    update_scroll_range();
    emit width_changed(viewport()->width());
    emit scrolled();
}

// Repaints the whole viewport instead of shifting its pixels, since paintEvent applies the bar's
// value itself.
void PageCanvas::scrollContentsBy(int, int) {
    viewport()->update();
    emit scrolled();
}

bool PageCanvas::viewportEvent(QEvent* event) {
    // Other events, and tooltips while no callback is set, keep the base class's handling.
    if (event->type() != QEvent::ToolTip || !tooltip_of) return QAbstractScrollArea::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QPointF at = to_canvas(QPointF(help->pos()));
    const std::optional<int> index = hit(at.x(), at.y(), state_.cols, int(state_.sequence->pages().size()), state_.metrics);
    // A point that hits no page hides the tip, so the text of the page left behind does not
    // linger.
    if (index)
        QToolTip::showText(help->globalPos(), tooltip_of(*index), viewport());
    else
        QToolTip::hideText();
    return true;
}

void PageCanvas::contextMenuEvent(QContextMenuEvent* event) {
    // Carries two positions: the grid point to find the page, and the screen point to open the
    // menu at.
    emit menu_requested(to_canvas(QPointF(event->pos())), event->globalPos());
}

void PageCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    emit pressed(to_canvas(event->position()), event->modifiers());
}

void PageCanvas::mouseMoveEvent(QMouseEvent* event) {
    // Asks buttons(), the ones held down, because button() is always NoButton in a move event.
    if (!(event->buttons() & Qt::LeftButton)) return;
    // Kept in viewport coordinates: the pointer may rest while the grid scrolls beneath it, and
    // autoscroll_step converts it afresh each time.
    drag_point_ = event->position();
    emit dragged(to_canvas(event->position()));  // may start the drag
    // Tested after the signal, whose listener may have called set_dragging(true) just now; the
    // same move can then start the scrolling.
    if (dragging_ && autoscroll_speed(drag_point_.y(), viewport()->height()) != 0 && !autoscroll_.isActive())
        autoscroll_.start();
}

void PageCanvas::autoscroll_step() {
    const int speed = dragging_ ? autoscroll_speed(drag_point_.y(), viewport()->height()) : 0;
    QScrollBar* bar = verticalScrollBar();
    const int before = bar->value();
    bar->setValue(before + speed);
    // Stops when the pointer has left the edge zone, the drag is over, or the bar is at its end
    // and did not move. The next mouse move in the zone starts the timer again.
    if (speed == 0 || bar->value() == before) {
        autoscroll_.stop();
        return;
    }
    emit dragged(to_canvas(drag_point_));  // the marker follows the scrolled grid
}

void PageCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    autoscroll_.stop();
    // Qt sends the release here even when the pointer has left the widget during a press, so the
    // second argument tells whether it ended inside the viewport.
    emit released(to_canvas(event->position()), viewport()->rect().contains(event->position().toPoint()));
}

// Qt delivers the second press of a double click as this event, and the override does not pass it
// on to mousePressEvent. Listeners thus get `double_clicked` in place of a second `pressed`, still
// followed by `released`.
void PageCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    emit double_clicked(to_canvas(event->position()));
}

void PageCanvas::wheelEvent(QWheelEvent* event) {
    // Accepted in all cases, so a parent widget does not scroll as well when the grid is at its
    // end.
    event->accept();
    const int direction = event->angleDelta().y() > 0 ? 1 : -1;
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        // With Ctrl the wheel asks for a zoom and the grid stays where it is; a purely sideways
        // turn asks for nothing.
        if (event->angleDelta().y() != 0) emit zoom_requested(direction);
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    // Turning up lowers the bar's value. The step is the tenth of the visible height set in
    // update_scroll_range: 50 pixels for a viewport of 500, whatever the size of the delta.
    bar->setValue(bar->value() - direction * bar->singleStep());
}

}  // namespace kakiro
