#pragma once

#include <QSpinBox>

class QLineEdit;

namespace kakiro {

// A size box that takes any text: its readers cut a decimal to its whole
// part and decide what a size out of range or no number at all means; its
// arrows step within the range.
class SizeSpin : public QSpinBox {
    Q_OBJECT

public:
    using QSpinBox::QSpinBox;
    QLineEdit* edit() const { return lineEdit(); }
    void stepBy(int steps) override;

signals:
    // An arrow (or Up/Down) changed the value; a value set by the program
    // does not count.
    void stepped();
    // Return or Enter, with the text as typed (not yet read as a number).
    void entered();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QValidator::State validate(QString&, int&) const override { return QValidator::Acceptable; }
    void fixup(QString&) const override {}
};

}  // namespace kakiro
