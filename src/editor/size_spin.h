#pragma once

#include <QSpinBox>

class QLineEdit;

namespace kakiro {

// A size box that takes any text: its readers cut a decimal to its whole
// part and decide what a size out of range or no number at all means.
// Its arrows step within the range, or, with external steps, leave the
// stepping to whoever listens (the editor steps each selected field from
// its own size, and the box may be empty when their sizes differ).
class SizeSpin : public QSpinBox {
    Q_OBJECT

public:
    using QSpinBox::QSpinBox;
    QLineEdit* edit() const { return lineEdit(); }
    void set_external_steps(bool external) { external_steps_ = external; }
    void stepBy(int steps) override;

signals:
    // An arrow (or Up/Down) was used; a value set by the program does not
    // count.
    void stepped(int steps);
    // Return or Enter, with the text as typed (not yet read as a number).
    void entered();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString&, int&) const override { return QValidator::Acceptable; }
    void fixup(QString&) const override {}

private:
    bool external_steps_ = false;
};

}  // namespace kakiro
