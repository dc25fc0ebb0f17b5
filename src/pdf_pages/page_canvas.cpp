#include "pdf_pages/page_canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "pdf_pages/page_grid.h"
#include "shell/colours.h"

namespace kakiro {
namespace {

const QColor& GREY_BACKGROUND = colour::GRAY85;
const QColor& NUMBER_COLOUR = colour::GRAY20;
const QColor& SEL_BG = colour::PALE_BLUE;
const QColor& SEL_BORDER = colour::ACCENT_BLUE;
const QColor& BORDER = colour::LIGHT_GRAY;
const QColor& MARKER = colour::ACCENT_BLUE;

int rows_for(const GridState& state) {
    return (static_cast<int>(state.pages.size()) + state.cols - 1) / state.cols;
}

}  // namespace

PageCanvas::PageCanvas(const GridState& state, QWidget* parent) : QAbstractScrollArea(parent), state_(state) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(true);
    QPalette palette = viewport()->palette();
    palette.setColor(viewport()->backgroundRole(), GREY_BACKGROUND);
    viewport()->setPalette(palette);
}

void PageCanvas::refresh() {
    update_scroll_range();
    viewport()->update();
}

QPointF PageCanvas::to_canvas(QPointF viewport_point) const {
    return viewport_point + QPointF(0, verticalScrollBar()->value());
}

void PageCanvas::update_scroll_range() {
    const int height = state_.pages.empty() ? 0 : rows_for(state_) * CELL_H;
    const int visible = viewport()->height();
    verticalScrollBar()->setRange(0, std::max(0, height - visible));
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setSingleStep(std::max(1, visible / 10));
}

void PageCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const int top = verticalScrollBar()->value();
    painter.translate(0, -top);
    const int first_row = top / CELL_H;
    const int last_row = (top + viewport()->height()) / CELL_H;
    const int count = static_cast<int>(state_.pages.size());
    for (int i = first_row * state_.cols; i < count && i < (last_row + 1) * state_.cols; ++i)
        draw_cell(painter, i, state_.pages[static_cast<size_t>(i)]);
    if (state_.marker) {
        const int x = (*state_.marker % state_.cols) * CELL_W;
        const int y = (*state_.marker / state_.cols) * CELL_H + 4;
        painter.setPen(QPen(MARKER, 3));
        painter.drawLine(x, y, x, y + CELL_H - 8);
    }
}

void PageCanvas::draw_cell(QPainter& painter, int i, const PageEntry& p) const {
    const int x0 = (i % state_.cols) * CELL_W;
    const int y0 = (i / state_.cols) * CELL_H;
    const int cx = x0 + CELL_W / 2;
    const bool selected = state_.selected.count(i) != 0;

    painter.setPen(selected ? QPen(SEL_BORDER, 2) : QPen(BORDER, 1));
    painter.setBrush(selected ? SEL_BG : colour::WHITE);
    painter.drawRect(QRect(QPoint(x0 + 3, y0 + 3), QPoint(x0 + CELL_W - 3, y0 + CELL_H - 3)));

    if (!p.thumb.isNull()) {
        painter.drawPixmap(cx - p.thumb.width() / 2, y0 + 8, p.thumb);
    } else if (p.thumb_failed) {
        const QRect box(cx - THUMB_W / 2, y0 + 8, THUMB_W, THUMB_H);
        painter.setPen(QPen(BORDER, 1, Qt::DashLine));
        painter.setBrush(GREY_BACKGROUND);
        painter.drawRect(box);
        painter.setPen(NUMBER_COLOUR);
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("表示できません"));
    }

    painter.setPen(NUMBER_COLOUR);
    painter.drawText(QRect(x0, y0 + CELL_H - 24, CELL_W, 24), Qt::AlignCenter, QString::number(i + 1));

    if (p.rot != 0) {
        QFont font = painter.font();
        font.setPointSize(8);
        font.setBold(true);
        painter.save();
        painter.setFont(font);
        painter.setPen(SEL_BORDER);
        painter.drawText(QRect(x0, y0 + 10, CELL_W - 8, 20), Qt::AlignRight | Qt::AlignTop,
                         QStringLiteral("%1°").arg(p.rot));
        painter.restore();
    }
}

void PageCanvas::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    update_scroll_range();
    emit width_changed(viewport()->width());
}

void PageCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    emit pressed(to_canvas(event->position()), event->modifiers());
}

void PageCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    emit dragged(to_canvas(event->position()));
}

void PageCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    emit released(to_canvas(event->position()));
}

void PageCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    emit double_clicked(to_canvas(event->position()));
}

void PageCanvas::wheelEvent(QWheelEvent* event) {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + (event->angleDelta().y() > 0 ? -1 : 1) * bar->singleStep());
    event->accept();
}

}  // namespace kakiro
