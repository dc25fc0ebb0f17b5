// EditorTab: the commands that arrange or delete the selected fields, or
// every field of the template. Each records one undo step when it changes
// something, and none when it does not.

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

#include "editor/arrange.h"
#include "editor/editor_tab.h"
#include "editor/field_panel.h"
#include "engine/records/vocabulary.h"
#include "shell/dialogs.h"

namespace kakiro {

void EditorTab::connect_arranging() {
    connect(panel->size_spin, &SizeSpin::stepped, this, [this] { apply_size_to_selection(); });
    connect(panel->size_spin, &SizeSpin::entered, this, [this] { apply_size_to_selection(); });
    for (auto it = panel->align_buttons.constBegin(); it != panel->align_buttons.constEnd(); ++it) {
        // Copied into the lambda, because the iterator is gone by the time a button is clicked.
        const QString mode = it.key();
        connect(it.value(), &QPushButton::clicked, this, [this, mode] { align(mode); });
    }
    // Shown y grows downwards, so moving up is a negative dy.
    const struct {
        const char* key;
        double dx;
        double dy;
    } moves[] = {{"mv_up", 0, -MOVE_STEP}, {"mv_left", -MOVE_STEP, 0}, {"mv_right", MOVE_STEP, 0}, {"mv_down", 0, MOVE_STEP}};
    for (const auto& m : moves) {
        connect(panel->move_buttons.value(QString::fromLatin1(m.key)), &QPushButton::clicked, this,
                [this, dx = m.dx, dy = m.dy] { nudge(dx, dy); });
    }
    connect(panel->btn_delete, &QPushButton::clicked, this, [this] { del_field(); });
    connect(panel->btn_delete_all, &QPushButton::clicked, this, [this] { clear_fields(); });
}

std::vector<int> EditorTab::selected_rows() const {
    std::vector<int> rows;
    for (const QListWidgetItem* item : panel->flist->selectedItems()) rows.push_back(panel->flist->row(item));
    // Qt promises no order for selectedItems(), so the rows are sorted to run from the top of the
    // list down.
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<int> EditorTab::selected_fields() const {
    std::vector<int> fields;
    // A list row is not a field index: row_map_ holds the index of the field on each row. The
    // lookup with at() throws if list and map are out of step.
    for (const int row : selected_rows()) fields.push_back(row_map_.at(static_cast<size_t>(row)));
    return fields;
}

// Size, move and align keep every field on its row, so the same rows are
// selected again after the list is rebuilt.
void EditorTab::reselect_rows(const std::vector<int>& rows) {
    rebuild_list();
    {
        // Selecting rows from code must not run the handlers meant for the user's own selection.
        const QSignalBlocker quiet(panel->flist);
        for (const int row : rows) panel->flist->item(row)->setSelected(true);
    }
    // The model's selection holds field indices, not rows, so each row is translated again through
    // the map.
    for (const int row : rows) model_.selection.insert(row_map_.at(static_cast<size_t>(row)));
    redraw_fields();
}

void EditorTab::apply_size_to_selection() {
    // The rows are noted before anything changes, because rebuilding the list would lose them.
    const std::vector<int> rows = selected_rows();
    if (rows.empty()) return;
    const std::optional<int> size = size_from_text(panel->size_spin->edit()->text());
    // A text that is no number leaves fields and history untouched; the check has to come before
    // push_undo().
    if (!size) return;
    push_undo();
    for (const int index : selected_fields()) model_.fields.at(static_cast<size_t>(index))["fontsize"] = *size;
    reselect_rows(rows);
}

void EditorTab::nudge(double dx, double dy) {
    const std::vector<int> rows = selected_rows();
    if (rows.empty()) {
        dialogs().show_info(this, QStringLiteral("移動"), QStringLiteral("移動する欄を選択してください。"));
        return;
    }
    // The history stores the fields as they are now, so this comes before the change.
    push_undo();
    nudge_fields(model_.fields, selected_fields(), dx, dy);
    reselect_rows(rows);
}

void EditorTab::align(const QString& mode) {
    const std::vector<int> rows = selected_rows();
    // Fields are aligned among themselves, so a single one has nothing to align to.
    if (rows.size() < 2) {
        dialogs().show_info(this, QStringLiteral("揃え"), QStringLiteral("2つ以上の欄を選択してください。"));
        return;
    }
    push_undo();
    align_fields(model_.fields, selected_fields(), mode, [this](const Json& field) { return previews_.preview(field); });
    reselect_rows(rows);
}

void EditorTab::del_field() {
    std::vector<int> doomed = selected_fields();
    if (doomed.empty()) return;
    clear_pick();  // its waiting record may be one of them
    push_undo();
    // With indices 1 and 3, erasing 3 first leaves 1 in place; erasing 1 first would shift the
    // field at 3 to 2.
    std::sort(doomed.rbegin(), doomed.rend());  // the highest index first keeps the others valid
    for (const int index : doomed) model_.fields.erase(model_.fields.begin() + index);
    refresh_list();
}

void EditorTab::clear_fields() {
    if (model_.fields.empty()) return;
    // Asked before the pick is cleared and the undo step made, so answering no changes nothing.
    if (!dialogs().ask_yes_no(this, QStringLiteral("確認"), QStringLiteral("全ページの記入欄をすべて削除しますか？")))
        return;
    clear_pick();
    push_undo();
    // An empty array rather than null, so the model still holds a list that fields can be appended
    // to.
    model_.fields = Json::array();
    refresh_list();
}

}  // namespace kakiro
