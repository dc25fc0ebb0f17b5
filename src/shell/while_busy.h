#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace kakiro {

// While work runs off the window's thread, `tab` takes no command, so
// nothing changes under the work; afterwards the keys go on working where
// they were.
class WhileBusy {
public:
    explicit WhileBusy(QWidget* tab) : tab_(tab), was_enabled_(tab->isEnabled()), focused_(QApplication::focusWidget()) {
        tab_->setEnabled(false);
    }
    // A busy stretch inside another (a file dropped while others open)
    // leaves the tab as the outer one wants it. With nothing focused before
    // (the window opened meanwhile, say), the tab itself takes the focus,
    // so its keys work at once.
    ~WhileBusy() {
        tab_->setEnabled(was_enabled_);
        if (!was_enabled_) return;
        if (focused_)
            focused_->setFocus();
        else if (!QApplication::focusWidget())
            tab_->setFocus();
    }
    WhileBusy(const WhileBusy&) = delete;
    WhileBusy& operator=(const WhileBusy&) = delete;

private:
    QWidget* tab_;
    bool was_enabled_;
    QPointer<QWidget> focused_;
};

}  // namespace kakiro
