#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <vector>

#include "editor/editor_canvas.h"
#include "editor/editor_files.h"
#include "editor/editor_session.h"
#include "editor/field_commands.h"
#include "editor/field_overlay.h"
#include "editor/form_outlines.h"
#include "editor/field_preview.h"
#include "editor/icon_buttons.h"
#include "editor/page_display.h"
#include "editor/page_view.h"
#include "editor/seal_previews.h"
#include "engine/pdf/document.h"
#include "shell/command_table.h"
#include "shell/drop_handler.h"

class QAction;
class QGraphicsLineItem;
class QGraphicsEllipseItem;
class QGraphicsRectItem;
class QGraphicsScene;
class QKeySequence;
class QLabel;
class QListWidgetItem;
class QMenu;

namespace kakiro {

// Wheel notches in quick succession make one render: the wait after a
// notch for the next.
inline constexpr int WHEEL_SETTLE_MS = 120;

class EditorToolbar;
class FieldPanel;

// The template editor tab: a page of the sample PDF at a chosen zoom, the
// template's fields of that page drawn over it and listed beside it. The
// tab lays out the widgets, shows the page and keeps the list and the
// overlay in step with the session; the session owns the fields, the
// selection and the interaction, the commands and files classes change
// them. Keys are the tab's actions and work wherever the focus is in it.
class EditorTab : public QWidget, public DropHandler {
public:
    static constexpr int MIN_FIT_WIDTH = 720;

    explicit EditorTab(QWidget* master);

    // Opens the first dropped path that ends in ".pdf" as the sample.
    void handle_drop(const QStringList& paths) override;

    // The template's fields become `fields`; the page shows them.
    void replace_fields(const Json& records);
    // True when nothing unsaved would be lost (see EditorFiles).
    bool confirm_discard() { return files_.confirm_discard(); }

    const EditorModel& model() const { return session_.model(); }
    EditorSession& session() { return session_; }
    const PageView& view() const { return view_; }
    double zoom() const { return view_.zoom(); }
    double zoom_factor() const { return zoom_factor_; }
    const QString& pdf_path() const { return pdf_path_; }
    bool has_document() const { return doc_.has_value(); }
    const std::vector<FieldId>& row_map() const { return row_map_; }
    const FieldOverlay& overlay() const { return overlay_; }
    bool picking() const { return session_.interaction().picking(); }
    bool can_undo() const { return session_.can_undo(); }
    // The menu a right click at `at` (canvas pixels) opens; the caller owns it.
    QMenu* context_menu_at(QPointF at);
    // The action of a command of the tab ("delete", "undo", "left"...):
    // what its buttons, its keys and the menus run.
    QAction* command(const QString& name) const;
    const CommandTable& command_table() const { return command_table_; }
    // The shown page's pixels on the canvas.
    const PageDisplay& display() const { return *display_; }

    EditorToolbar* toolbar;
    FieldPanel* panel;
    // Under the canvas: the pointer, page, zoom and selection in millimetres.
    QLabel* status_line;
    // The page canvas; also a drop target of the main window.
    EditorCanvas* canvas;

private:
    // Where the shown page lies at the current zoom; the pixels follow.
    struct PageGeometry {
        PageView view;
        QSizeF shown;
        double zoom = 1;
        int fit_width = 0;
    };

    void build_layout();
    void connect_controls();
    void build_actions();

    // Page view.
    void open_pdf();
    void load_pdf(const QString& path);
    void change_page(int delta);
    void render(int delay_ms = 0);
    void show_page(int index);
    PageGeometry page_geometry(const pdf::Document& doc, int index) const;
    void show_geometry(const PageGeometry& page, int delay_ms = 0);
    void zoom_by(double ratio, std::optional<QPointF> keep = {}, int delay_ms = 0);
    void zoom_reset();
    // `keep`: a viewport point whose page point stays under it.
    void zoom_to(double factor, std::optional<QPointF> keep = {}, int delay_ms = 0);
    void refit();
    void on_wheel_scroll(bool away);
    void warn_page_problem(const QString& path, const QString& reason);

    // The model shown: list, overlay, undo buttons, size box, name.
    void on_session_change(EditorSession::Change change, const std::vector<FieldId>& fields);
    void show_model();
    void set_embed_fonts(bool on);
    // Realigns the right- and centre-aligned texts of every page for a font
    // measured otherwise; the number of fields moved.
    int keep_aligned_in(EditorModel& model, const EmbeddedFace* before, const EmbeddedFace* after);
    void rebuild_list();
    void show_fields(const std::vector<FieldId>& fields);
    void show_row(QListWidgetItem* row, const Field& field);
    void select_list_rows();
    void redraw_fields();
    QSize seal_limit() const;  // how many pixels a seal preview may take
    void show_selection_size();
    void show_status();
    void on_list_selection();
    void on_size_step(int steps);
    void register_stamp();

    // The pointer.
    void on_press(QPointF at, Qt::KeyboardModifiers modifiers);
    void on_pointer_effect(PointerEffect effect);
    void on_double(QPointF at);
    void on_hover(QPointF at);
    // The pointer's place on the shown page, for the status line.
    void note_pointer(QPointF at);
    void cancel_interaction();
    void escape();
    void select_page_fields();
    void on_right_click(QPointF at);
    std::optional<QPointF> pointer_on_page() const;
    void show_band();
    void show_guides();
    void update_cursor();
    std::optional<QPoint> on_screen(QPointF canvas_point) const;

    std::optional<pdf::Document> doc_;
    QString pdf_path_;
    double zoom_factor_ = 1.0;
    int fit_width_ = 0;  // the width the page was fitted to at its last render
    PageView view_;
    FieldPreviews previews_;
    EditorSession session_;
    FieldCommands commands_;
    EditorFiles files_;
    CommandTable command_table_;  // its buttons' tips are the editor's own hover tips
    IconMap icons_;
    QGraphicsScene* scene_;
    PageDisplay* display_;
    QGraphicsRectItem* band_item_ = nullptr;
    std::vector<QGraphicsEllipseItem*> placed_items_;  // a waiting choice's options dragged so far
    QGraphicsLineItem* guide_x_item_ = nullptr;
    QGraphicsLineItem* guide_y_item_ = nullptr;
    FieldOverlay overlay_;
    FormOutlines outlines_;  // the sample's own fields, if it is a fillable form
    SealPreviews seals_;
    std::vector<FieldId> row_map_;  // the field of each list row
    std::optional<QPointF> pointer_;  // on the shown page, in points
    QTimer refit_timer_;
};

}  // namespace kakiro
