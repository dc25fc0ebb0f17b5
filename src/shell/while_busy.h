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
    explicit WhileBusy(QWidget* tab) : tab_(tab), focused_(QApplication::focusWidget()) { tab_->setEnabled(false); }
    ~WhileBusy() {
        tab_->setEnabled(true);
        if (focused_) focused_->setFocus();
    }
    WhileBusy(const WhileBusy&) = delete;
    WhileBusy& operator=(const WhileBusy&) = delete;

private:
    QWidget* tab_;
    QPointer<QWidget> focused_;
};

}  // namespace kakiro
