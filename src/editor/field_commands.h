#pragma once

#include <QPoint>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "editor/arrange.h"
#include "engine/records/json.h"

class QWidget;

namespace kakiro {

class EditorSession;
class FieldPreviews;
class PageView;

// The commands on the fields that the tab's buttons, keys and the canvas
// call: add and edit through the field dialog, size, move, align and
// delete. Each changes the fields through the session, so it ends any
// interaction first and records one undo step only when it changes
// something.
class FieldCommands {
public:
    // A point of the canvas (pixels) on the screen; absent off-screen.
    using ScreenOf = std::function<std::optional<QPoint>(QPointF)>;

    FieldCommands(QWidget* owner, EditorSession& session, const PageView& view, FieldPreviews& previews,
                  ScreenOf screen_of = {});

    // `at` in canvas pixels, which the dialog leaves in view. A text placed
    // inside a fillable form's field is offered to be written into it.
    void add_field_at(QPointF at);
    // The sample's field taking a text at a point of a page (page
    // coordinates), if any.
    std::function<std::optional<QString>(int page, QPointF page_point)> form_field_at;
    // The dialog opens beside the field's box, however it was asked for
    // (a double click, 編集 from the panel, the menu or the key).
    void edit_field(FieldId id);
    void edit_selected();

    // The size text typed in the size box (Return).
    void apply_size(const QString& text);
    // The size box's arrows: each selected field from its own size.
    // Returns false with nothing selected.
    bool step_size(int steps);
    // A step in shown points: up is up on the screen.
    void nudge(QPointF step);
    void align(AlignMode mode);
    void delete_selected();
    void clear_all();

    // The selected fields onto the system clipboard.
    void copy_selected();
    // The clipboard's fields onto the shown page, where they were, or with
    // the first one's anchor at `pointer` (canvas pixels); selected. A text
    // that is not a template's fields changes nothing.
    void paste(std::optional<QPointF> pointer);
    // A copy of each selected field, 10 points further right and down;
    // the copies end selected.
    void duplicate_selected();

private:
    std::vector<FieldId> selected() const;
    void begin_pick(Field field, std::optional<FieldId> replace);
    void offer_form_field(Field& field, QPointF page_point) const;
    PreviewOf preview_of() const;
    // Copies of the selected fields; with none, `ask` is shown under `title`.
    std::optional<std::vector<Field>> selected_fields(const QString& title, const QString& ask) const;
    // Appends `fields` to the shown page, moved by `offset` page points,
    // as one undo step, and selects them.
    void add_copies(std::vector<Field> fields, QPointF offset);

    std::optional<QPoint> on_screen(QPointF at) const;

    QWidget* owner_;
    EditorSession& session_;
    const PageView& view_;
    FieldPreviews& previews_;
    ScreenOf screen_of_;
};

}  // namespace kakiro
