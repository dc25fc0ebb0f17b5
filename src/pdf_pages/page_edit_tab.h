#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

#include <optional>
#include <vector>

#include "pdf_pages/page_canvas.h"
#include "pdf_pages/page_entry.h"
#include "shell/drop_handler.h"

class QLabel;
class QPushButton;

namespace kakiro {

// The page editor tab: the pages of several PDFs as one sequence of
// thumbnails, selected, reordered, rotated, deleted and written anew.
// The PDFs it reads are never written.
class PageEditTab : public QWidget, public DropHandler {
public:
    explicit PageEditTab(QWidget* master);

    // Adds the dropped PDFs; other paths are ignored.
    void handle_drop(const QStringList& paths) override;

    // The state, for the preview window and for tests.
    const std::vector<PageEntry>& pages() const { return grid_.pages; }
    const std::vector<Source>& sources() const { return sources_; }
    const std::set<int>& selected() const { return grid_.selected; }
    std::optional<int> anchor() const { return anchor_; }
    int cols() const { return grid_.cols; }
    std::optional<int> marker() const { return grid_.marker; }
    QString status_text() const;

    // The entry at `index` rendered with its rotation into max_w x max_h.
    // Throws pdf::PdfError when the page cannot be rendered.
    QImage render_entry(int index, int max_w, int max_h) const;
    // The warning for an entry that cannot be rendered.
    QString render_problem(int index, const QString& reason) const;
    // Turns one entry; its thumbnail is made anew.
    void rotate_entry(int index, int deg);

    // The thumbnail canvas; also a drop target of the main window.
    PageCanvas* canvas;
    QPushButton* btn_open;
    QPushButton* btn_rotate_right;
    QPushButton* btn_rotate_left;
    QPushButton* btn_delete;
    QPushButton* btn_extract;
    QPushButton* btn_save_all;
    QPushButton* btn_select_all;
    QPushButton* btn_clear;

private:
    struct Press {
        QPointF at;
        std::optional<int> idx;
        bool drag = false;
        bool collapse = false;
    };

    void build_layout();
    void open_pdfs();
    void add_pdfs(const QStringList& paths);
    void clear();
    void select_all();
    void relayout();
    void make_thumbnails();

    void on_press(QPointF at, Qt::KeyboardModifiers modifiers);
    void on_motion(QPointF at);
    void on_release(QPointF at);
    void on_double(QPointF at);
    void on_resize(int width);
    void reorder_to(int ins);

    // Page commands.
    void rotate(int deg);
    void delete_selected();
    void extract();
    void save_all();

    std::vector<Source> sources_;
    GridState grid_;
    std::optional<int> anchor_;
    std::optional<Press> press_;
    QLabel* status_;
};

}  // namespace kakiro
