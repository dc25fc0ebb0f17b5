#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace kakiro {

// A hover tip for one widget: opens 16 px right of the widget's left edge
// and 2 px below it while the pointer is over the widget, kept on the
// screen (further left at its right edge, above the widget at its bottom).
// Owned by the widget.
class Tooltip : public QObject {
public:
    Tooltip(QWidget* widget, const QString& text);

    QWidget* widget() const { return widget_; }
    const QString& text() const { return text_; }
    // The tip window while it is shown, else null.
    QLabel* tip() const { return tip_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show();
    void hide();
    QPoint on_screen(QPoint wanted, QSize size, int widget_top) const;

    QWidget* widget_;
    QString text_;
    QPointer<QLabel> tip_;
};

}  // namespace kakiro
