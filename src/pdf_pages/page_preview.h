#pragma once

#include <QWidget>

class QLabel;

namespace kakiro {

class PageEditTab;

// One page of the tab's sequence shown enlarged, with steps and rotation.
// Remembers a position, not an entry: after the tab's sequence changes it
// shows whatever entry is then at that position.
class PagePreview : public QWidget {
    Q_OBJECT

public:
    // Opens a preview on position `index` of the tab's sequence.
    static PagePreview* open(PageEditTab* tab, int index);

    int index() const { return index_; }
    QString label_text() const;

    void step(int delta);
    void rotate(int deg);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PagePreview(PageEditTab* tab, int index);
    void show_page();
    QSize image_box() const;
    void keep_on_screen();
    void center();

    PageEditTab* tab_;
    int index_;
    QLabel* lbl_;
    QLabel* canvas_;
    bool placed_ = false;  // centred once; later pages keep the place
};

}  // namespace kakiro
