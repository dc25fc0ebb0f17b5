#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "pdf_pages/page_canvas.h"
#include "pdf_pages/page_entry.h"
#include "pdf_pages/page_sequence.h"
#include "pdf_pages/page_picture_worker.h"
#include "shell/command_table.h"
#include "shell/drop_handler.h"

class QAction;
class QMenu;
class QLabel;
class QPushButton;

namespace kakiro {

class ThumbnailRenderer;

// The page editor tab: the pages of several PDFs as one sequence of
// thumbnails, selected, reordered, rotated, deleted and written anew, every
// change undoable. Thumbnails are rendered on worker threads, those in view
// first. The PDFs it reads are never written.
class PageEditTab : public QWidget, public DropHandler {
public:
    explicit PageEditTab(QWidget* master);
    ~PageEditTab() override;

    // Adds the dropped PDFs; other paths are ignored.
    void handle_drop(const QStringList& paths) override;

    // The state, for the preview window and for tests.
    const std::vector<PageEntry>& pages() const { return seq_.pages(); }
    const std::vector<Source>& sources() const { return seq_.sources(); }
    const std::set<int>& selected() const { return seq_.selected(); }
    // Where the entry of identity `id` stands now; absent when it is gone.
    std::optional<int> index_of_entry(std::uint64_t id) const { return seq_.index_of(id); }
    std::optional<int> anchor() const { return seq_.anchor(); }
    int cols() const { return grid_.cols; }
    const GridMetrics& metrics() const { return grid_.metrics; }
    std::optional<int> marker() const { return grid_.marker; }
    QString status_text() const;
    // The thumbnail of the entry at `index`, null until it has come.
    const QImage* thumbnail(int index) const;
    bool thumbnail_failed(int index) const;
    // Thumbnails still waiting or being rendered.
    bool thumbnails_pending() const;
    // Thumbnail renders begun so far, stopped ones included.
    int thumbnail_renders() const;
    bool can_undo() const { return seq_.can_undo(); }
    bool can_redo() const { return seq_.can_redo(); }

    // What renders the entry at `index` into `box` on a worker thread.
    PagePictureJob picture_job(int index, QSize box) const;
    // The warning for an entry that cannot be rendered.
    QString render_problem(int index, const QString& reason) const;
    // Turns one entry, as one undo step.
    void rotate_entry(int index, int deg);
    // Crops the entry at `index` to `crop` (of its page as the file shows
    // it), and every selected page with it when it is selected, as one undo
    // step; a page the rectangle misses keeps its crop.
    void crop_entries(int index, const pdf::Rect& crop);
    // Shows the whole page again: the entry at `index`, or the selection
    // when it is selected.
    void clear_crop(int index);
    // The entry's page as its file shows it, in points; A4 when unreadable.
    QSizeF file_shown_size(int index) const;

    // The thumbnail canvas; also a drop target of the main window.
    PageCanvas* canvas;
    QPushButton* btn_open;
    QPushButton* btn_rotate_right;
    QPushButton* btn_rotate_left;
    QPushButton* btn_delete;
    QPushButton* btn_duplicate;
    QPushButton* btn_insert_blank;
    QPushButton* btn_extract;
    QPushButton* btn_save_all;
    QPushButton* btn_print;  // 印刷: every page in the grid's order
    QPushButton* btn_select_all;
    QPushButton* btn_clear;
    QPushButton* btn_order;   // スキャン ▼: 両面を統合, 逆順, 画像を追加, 分割して保存
    QPushButton* btn_choose;  // 選択 ▼: 奇数 / 偶数 / このファイルのページ / ページ範囲
    // The action of a command of the tab ("interleave", "reverse",
    // "select_range"...): what its button, its keys and the menus run.
    QAction* command(const QString& name) const;
    const CommandTable& command_table() const { return commands_; }

    // The menu a right click on page `index` opens (null: on no page),
    // that page selected first unless it is selected already. Rebuilt at
    // each call.
    QMenu* page_menu(std::optional<int> index);
    // What the tooltip of page `index` says: its file and its page number there.
    QString page_tooltip(int index) const;
    // The label on page `index`: its file's name on the file's first page.
    QString page_caption(int index) const;
    QPushButton* btn_undo;
    QPushButton* btn_redo;

private:
    struct Press {
        QPointF at;
        std::optional<int> idx;
        bool drag = false;
        bool collapse = false;
    };

    void build_layout();
    void build_actions();
    void open_pdfs();
    void add_pdfs(const QStringList& paths, bool fit_a4 = false);
    void add_pictures(bool fit_a4);
    void clear();
    void select_all();
    void relayout();

    void undo();
    void redo();

    // Thumbnails.
    void schedule_thumbnails();
    void take_thumbnail(const PagePicture& result);
    void take_page_sizes(quint64 generation, int src, const std::vector<QSizeF>& sizes);
    void zoom_thumbnails(int step);

    void on_press(QPointF at, Qt::KeyboardModifiers modifiers);
    void on_motion(QPointF at);
    void on_release(QPointF at, bool inside);
    void on_double(QPointF at);
    void on_resize(int width);
    void cancel_drag();
    void reorder_to(int ins);

    // Keyboard moves in the grid: by `delta` positions, extending the
    // selection from the anchor when `extend`.
    void move_cursor(int delta, bool extend);
    // Scrolls the page the cursor went to into view (nothing when it went nowhere).
    void follow_previews();
    void show_cursor(std::optional<int> at);
    void open_preview();

    // Page commands.
    // False, having said what to select, when nothing is selected.
    bool has_selection(const QString& title, const QString& verb) const;
    void rotate(int deg);
    void delete_selected();
    void clear_selected_crop();
    void duplicate_selected();
    void insert_blank();
    void interleave();
    void reverse_order();
    void choose(const std::set<int>& positions);
    void choose_file();
    void choose_range();
    void move_after_page();
    void split();
    void extract();
    void save_all();
    void print_all();
    void write_out(std::vector<PageEntry> entries, const QString& name_tail, const QString& done_text);

    PageSequence seq_;
    CommandTable commands_{this};
    GridState grid_;
    std::optional<Press> press_;
    int zoom_step_;
    quint64 generation_ = 1;   // changes when the sources are closed
    std::set<int> warned_;     // sources whose unrenderable pages were reported
    ThumbnailRenderer* renderer_;
    QLabel* status_;
};

}  // namespace kakiro
