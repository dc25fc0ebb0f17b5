#pragma once

#include <QPoint>
#include <QWidget>

#include <optional>

#include "pdf_pages/page_picture_worker.h"
#include "shell/command_table.h"

class QAction;
class QLabel;
class QRubberBand;

namespace kakiro {

class PageEditTab;

// One page of the tab's sequence shown enlarged, with steps, rotation and
// crop. It follows its entry, not a position: when the tab's sequence
// changes it shows the same page wherever it went, and closes with a note
// when the page is gone. The page is rendered on a worker thread; until it
// comes, the former one stays.
class PagePreview : public QWidget {
    Q_OBJECT

public:
    // Opens a preview on position `index` of the tab's sequence.
    static PagePreview* open(PageEditTab* tab, int index);

    int index() const { return index_; }
    QString label_text() const;
    // A page still on its way from the worker.
    bool rendering() const { return !worker_->idle(); }

    // The tab's sequence changed: the page on show is found again.
    void follow();

    void step(int delta);
    void rotate(int deg);
    // Crops the shown page (with the selection when it is selected) to
    // `dragged`, a rectangle of the picture shown; while the picture on
    // show is not the page's present one, the user is asked to drag again.
    void crop_to(const QRect& dragged);
    void clear_crop();

    // The command of that name; null for a name the preview does not have.
    QAction* command(const QString& name) const;
    const CommandTable& command_table() const { return commands_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PagePreview(PageEditTab* tab, int index);
    void show_page();
    // Where the page on show stands now; absent (the preview closing with
    // a note) when it is gone.
    std::optional<int> present_index();
    void take_picture(const PagePicture& picture);
    bool on_canvas_mouse(QEvent* event);
    QSize image_box() const;
    void keep_on_screen();
    void center();

    PageEditTab* tab_;
    CommandTable commands_{this};
    int index_;
    std::uint64_t entry_ = 0;  // the identity of the entry on show
    QLabel* lbl_;
    QLabel* canvas_;
    QRubberBand* band_;
    PagePictureWorker* worker_;
    std::optional<PagePictureJob> wanted_;  // the picture asked for last
    std::optional<PagePictureJob> shown_;   // the picture on show
    std::optional<QPoint> press_;           // where the left button went down on the picture
    bool placed_ = false;                   // centred once; later pages keep the place when they fit
};

}  // namespace kakiro
