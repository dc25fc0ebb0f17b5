#pragma once

#include <QObject>

class QLineEdit;

namespace kakiro {

// In a text box Ctrl+Z and Ctrl+Y undo and redo the typing; once the box
// has nothing left to undo (or redo), the keys reach the window's own
// undo and redo instead of doing nothing.
class TextUndoFallback : public QObject {
public:
    explicit TextUndoFallback(QLineEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edit_;
};

}  // namespace kakiro
