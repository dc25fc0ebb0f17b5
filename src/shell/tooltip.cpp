/*
 * Opens and closes a small label as the pointer enters and leaves a widget, using an event filter
 * on that widget. The label exists only while the tip is shown, and a guarded pointer to it serves
 * as the open or closed state.
 */
#include "shell/tooltip.h"

#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "shell/colours.h"

namespace kakiro {

Tooltip::Tooltip(QWidget* widget, const QString& text) : QObject(widget), widget_(widget), text_(text) {
    widget->installEventFilter(this);
}

bool Tooltip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget_) {
        if (event->type() == QEvent::Enter) show();
        if (event->type() == QEvent::Leave) hide();
    }
    // Only watches: the widget still receives the event.
    return false;
}

// The tip's place: where asked, but moved left to end at the screen's right
// edge, and above the widget (whose top is at `widget_top`) when there is
// no room below it.
QPoint Tooltip::on_screen(QPoint wanted, QSize size, int widget_top) const {
    const QScreen* screen = widget_->screen();
    if (!screen) return wanted;
    const QRect area = screen->availableGeometry();
    QPoint at = wanted;
    // QRect's right() is the last pixel inside, hence the + 1. On a screen of x 0 to 1919, a tip
    // 200 wide wanted at 1800 moves to 1720.
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width())));
    if (at.y() + size.height() > area.bottom() + 1) at.setY(std::max(area.top(), widget_top - 2 - size.height()));
    return at;
}

void Tooltip::show() {
    if (tip_ || text_.isEmpty()) return;
    const QPoint origin = widget_->mapToGlobal(QPoint(0, 0));
    auto* label = new QLabel(text_, widget_, Qt::ToolTip | Qt::FramelessWindowHint);
    label->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %2; padding: 0; margin: 0; }")
            .arg(colour::TIP_YELLOW.name(), colour::BLACK.name()));
    QFont font = label->font();
    font.setPointSize(9);
    label->setFont(font);
    label->adjustSize();
    label->move(on_screen(QPoint(origin.x() + 16, origin.y() + widget_->height() + 2), label->size(), origin.y()));
    label->show();
    tip_ = label;
}

void Tooltip::hide() {
    if (!tip_) return;
    // Deleting the label also nulls the QPointer, so the next show can open a new one.
    delete tip_;
}

}  // namespace kakiro
