#include "shell/tooltip.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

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
    return false;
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
    label->move(origin.x() + 16, origin.y() + widget_->height() + 2);
    label->show();
    tip_ = label;
}

void Tooltip::hide() {
    if (!tip_) return;
    delete tip_;
}

}  // namespace kakiro
