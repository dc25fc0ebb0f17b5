#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

#include "editor/editor_canvas.h"
#include "editor/editor_model.h"
#include "editor/field_overlay.h"
#include "editor/field_preview.h"
#include "editor/icon_buttons.h"
#include "editor/page_view.h"
#include "editor/seal_previews.h"
#include "editor/undo_history.h"
#include "engine/pdf/document.h"
#include "shell/drop_handler.h"

class QGraphicsPixmapItem;
class QGraphicsRectItem;
class QGraphicsScene;

namespace kakiro {

class EditorToolbar;
class FieldPanel;

// The template editor tab: a page of the sample PDF at a chosen zoom, the
// template's fields of that page drawn over it and listed beside it.
class EditorTab : public QWidget, public DropHandler {
public:
    // Pages are rendered with at most this many pixels; a larger view is
    // drawn from a coarser image, scaled.
    static constexpr double MAX_PAGE_PIXELS = 25e6;
    static constexpr int MIN_FIT_WIDTH = 720;

    explicit EditorTab(QWidget* master);

    // Opens the first dropped path that ends in ".pdf" as the sample.
    void handle_drop(const QStringList& paths) override;

    // The template's fields become `fields`; the page shows them.
    void replace_fields(const Json& fields);
    // True when nothing would be lost: the fields are as last saved or
    // loaded, or the user agreed to discard them.
    bool confirm_discard();

    const EditorModel& model() const { return model_; }
    const PageView& view() const { return view_; }
    double zoom() const { return view_.zoom(); }
    double zoom_factor() const { return zoom_factor_; }
    const QString& pdf_path() const { return pdf_path_; }
    bool has_document() const { return doc_.has_value(); }
    const std::vector<int>& row_map() const { return row_map_; }
    const FieldOverlay& overlay() const { return overlay_; }
    bool picking() const { return pending_pick_.has_value(); }
    bool can_undo() const { return history_.can_undo(); }
    // The page image on the canvas, absent before a sample is shown.
    QGraphicsPixmapItem* photo() const { return photo_; }

    EditorToolbar* toolbar;
    FieldPanel* panel;
    // The page canvas; also a drop target of the main window.
    EditorCanvas* canvas;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PageImage {
        QPixmap image;
        double zoom = 1;
        double render_scale = 1;
        PageView view;
    };

    void build_layout();
    void connect_controls();

    // Page view.
    void open_pdf();
    void load_pdf(const QString& path);
    void change_page(int delta);
    void render();
    void show_page(int index);
    PageImage make_page_image(const pdf::Document& doc, int index) const;
    void show_page_image(const PageImage& page);
    void zoom_by(double ratio);
    void zoom_reset();
    void on_wheel_zoom(bool away);
    void on_wheel_scroll(bool away);
    void warn_page_problem(const QString& path, const QString& reason);

    // Overlay and list.
    void redraw_fields();
    void refresh_list();
    // The rows only; the caller redraws (selecting a row again does).
    void rebuild_list();
    void on_list_selection();
    void register_stamp();

    // Canvas editing.
    struct Drag {
        int idx = 0;
        bool resize = false;
        bool moved = false;
        Json pre;        // the fields at the press
        QPointF last;    // move: the pointer's last canvas point
        QPointF off;     // move: the anchor's canvas point minus the press point
    };
    struct Pick {
        Json field;                  // the record waiting for its source area
        std::optional<int> replace;  // absent: append it
    };
    void connect_editing();
    void run_key(EditorKey key);
    void on_press(QPointF at, Qt::KeyboardModifiers modifiers);
    void on_drag(QPointF at);
    void on_release(QPointF at);
    void on_double(QPointF at);
    void on_hover(QPointF at);
    void start_drag(int idx, bool resize, QPointF at);
    void resize_image(Json& field, QPointF at);
    void resize_text(Json& field, QPointF at);
    void end_drag(QPointF at);
    void add_field_at(QPointF at);
    void edit_field(int idx);
    void edit_selected();
    void begin_pick(const Json& field, std::optional<int> replace);
    void finish_pick(QPointF at);
    void cancel_pick();
    void clear_pick();
    void select_in_list(int idx);
    void toggle_in_list(int idx);
    std::optional<int> row_of(int idx) const;
    void show_size_of_selection();
    void push_undo();
    void undo();
    void redo();
    // Makes a sequence from the history the live one.
    void restore(std::optional<Json> fields);
    void update_undo_buttons();

    // Arrange commands.
    void connect_arranging();
    std::vector<int> selected_rows() const;
    std::vector<int> selected_fields() const;
    void reselect_rows(const std::vector<int>& rows);
    void apply_size_to_selection();
    void nudge(double dx, double dy);
    void align(const QString& mode);
    void del_field();
    void clear_fields();

    // Template files.
    void connect_files();
    void save_template();
    void load_template();
    void export_now();
    void export_to(const QString& path);

    EditorModel model_;
    std::optional<pdf::Document> doc_;
    QString pdf_path_;
    double zoom_factor_ = 1.0;
    PageView view_;
    IconMap icons_;
    QGraphicsScene* scene_;
    QGraphicsPixmapItem* photo_ = nullptr;
    FieldOverlay overlay_;
    FieldPreviews previews_;
    SealPreviews seals_;
    std::vector<int> row_map_;
    std::optional<Drag> drag_;
    std::optional<Pick> pending_pick_;
    std::optional<QPointF> pick_start_;
    QGraphicsRectItem* pick_item_ = nullptr;
    UndoHistory history_;
    Json saved_fields_ = Json::array();  // as last saved or loaded
};

}  // namespace kakiro
