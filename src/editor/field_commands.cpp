/*
 * Carries out the user's requests on template fields by turning a dialog result, the selection or
 * the clipboard into one edit of the session's model. Fields travel as copies: a dialog or the
 * clipboard yields Field values, and the model is touched only inside the lambdas handed to the
 * session. A field that still lacks an area goes to the session's interaction through begin_pick
 * instead of being stored at once. Points arrive in canvas pixels or shown points and are
 * converted to page coordinates through the view before a field takes them.
 */
#include "editor/field_commands.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <set>

#include "editor/editor_session.h"
#include "editor/field_clipboard.h"
#include "editor/field_geometry.h"
#include "editor/field_dialog_factory.h"
#include "editor/field_preview.h"
#include "editor/page_view.h"
#include "engine/records/field.h"
#include "engine/records/vocabulary.h"
#include "shell/dialogs.h"

namespace kakiro {
namespace {

constexpr double DUPLICATE_OFFSET = 10;  // points right and down on the shown page

bool is_pickup(const Field& field) {
    return field.is(FieldKind::Pickup);
}

// A record that waits for areas dragged on the page before it is placed.
bool waits_for_areas(const Field& field) {
    // Either a pickup without its source rectangle, or a field of any kind with options that have
    // no place yet. Both add_field_at and edit_field test this before they store a field.
    return (is_pickup(field) && !field.src_rect()) || !field.unplaced_options().empty();
}

}  // namespace

FieldCommands::FieldCommands(QWidget* owner, EditorSession& session, const PageView& view, FieldPreviews& previews,
                             ScreenOf screen_of)
    : owner_(owner), session_(session), view_(view), previews_(previews), screen_of_(std::move(screen_of)) {}

// The callback is optional, and calling an empty std::function throws, so without one the dialog
// simply gets no point to open beside.
std::optional<QPoint> FieldCommands::on_screen(QPointF at) const {
    return screen_of_ ? screen_of_(at) : std::nullopt;
}

std::vector<FieldId> FieldCommands::selected() const {
    return session_.model().selection();
}

// The returned function holds this object's pointer, so it may be used only while these commands
// exist; here it lives no longer than a nudge or align call.
PreviewOf FieldCommands::preview_of() const {
    return [this](const Field& field) { return previews_.preview(field); };
}

void FieldCommands::add_field_at(QPointF at) {
    const FieldDialogOutcome outcome = run_field_dialog(owner_, nullptr, on_screen(at));
    if (outcome.action != DialogAction::Ok || !outcome.result) return;
    Field field = *outcome.result;
    // Page and position are set before the branch below, because begin_pick takes the field by
    // value and nothing here can complete it afterwards.
    field.set_page(session_.model().page_index);
    field.set_position(view_.to_page(at));
    offer_form_field(field, view_.to_page(at));
    if (waits_for_areas(field)) return begin_pick(field, std::nullopt);
    session_.edit([&field](EditorModel& model) { model.append(field); });
}

// Changes the field only when the user agrees. Seals and choice marks are not offered a form
// field, and an unset form_field_at counts as finding none.
void FieldCommands::offer_form_field(Field& field, QPointF page_point) const {
    if (field.is_seal() || field.is(FieldKind::ChoiceMark) || !form_field_at) return;
    const std::optional<QString> name = form_field_at(session_.model().page_index, page_point);
    if (!name) return;
    const bool into = dialogs().ask_yes_no(owner_, QStringLiteral("入力欄「%1」に記入").arg(*name),
                                           QStringLiteral("ここはPDFの入力欄「%1」です。入力欄「%1」に記入しますか？\n"
                                                          "（いいえ: ページの上に書きます。入力欄の背景に隠れることがあります）")
                                               .arg(*name));
    if (into) field.set_form_field(*name);
}

void FieldCommands::edit_field(FieldId id) {
    // A copy: the dialog is modal, and the field it was opened on is
    // found again by its identity when it closes.
    const Field old = session_.model().at(id);
    // Beside the whole field, however it was asked for, so that the field
    // stays in view next to the dialog.
    const QPointF beside = measured_box(old, previews_.width(old), view_).topRight();
    const FieldDialogOutcome outcome = run_field_dialog(owner_, &old, on_screen(beside));
    if (outcome.action == DialogAction::Delete) {
        session_.edit([id](EditorModel& model) { model.remove({id}); });
        return;
    }
    if (outcome.action != DialogAction::Ok || !outcome.result) return;
    // The new field takes only its place from the old one.
    Field field = *outcome.result;
    // Must come before waits_for_areas, which has to judge the areas the new field ends up with,
    // not those of the bare dialog result.
    field.take_place_from(old, session_.model().page_index, outcome.repick);
    if (waits_for_areas(field)) return begin_pick(field, id);
    session_.edit([id, &field](EditorModel& model) {
        // The field may have gone since the dialog opened; then the edit leaves the model as it
        // is.
        if (model.has(id)) model.replace(id, field);
    });
}

// With several fields selected, the dialog opens for the first of the selection alone.
void FieldCommands::edit_selected() {
    const std::vector<FieldId> chosen = selected();
    if (!chosen.empty()) edit_field(chosen.front());
}

void FieldCommands::begin_pick(Field field, std::optional<FieldId> replace) {
    // The option texts are gathered before the field is moved into the interaction, since a
    // moved-from field can no longer be asked for them.
    QStringList unplaced;
    for (const auto& [place, text] : field.unplaced_options()) unplaced << text;
    session_.interaction().begin_pick(std::move(field), replace);
    // Unplaced options decide which instruction appears; a field without them got here for want of
    // a source rectangle.
    if (!unplaced.isEmpty()) {
        dialogs().show_info(owner_, QStringLiteral("選択肢の範囲"),
                            QStringLiteral("○を付ける選択肢の文字を、1つずつドラッグで囲んでください（%1 の順）。\n"
                                           "（やり直したいときは右クリックでキャンセル）")
                                .arg(unplaced.join(QStringLiteral(" → "))));
        return;
    }
    dialogs().show_info(owner_, QStringLiteral("転記元の選択"),
                        QStringLiteral("転記元の範囲をドラッグで囲んでください。\n（やり直したいときは右クリックでキャンセル）"));
}

void FieldCommands::apply_size(const QString& text) {
    const std::vector<FieldId> chosen = selected();
    const std::optional<int> size = size_from_text(text);
    if (chosen.empty() || !size) return;
    session_.edit_fields(chosen, [&](EditorModel& model) {
        for (Field* field : model.pick(chosen)) field->set_fontsize(*size);
    });
}

bool FieldCommands::step_size(int steps) {
    const std::vector<FieldId> chosen = selected();
    if (chosen.empty()) return false;
    session_.edit_fields(chosen, [&](EditorModel& model) {
        for (Field* field : model.pick(chosen)) {
            // The cast drops a fraction before stepping, so 10.5 with one step up becomes 11. The
            // result is held within the size limits, and a field at a limit stays there while the
            // others move on.
            const int from = static_cast<int>(field->fontsize());
            field->set_fontsize(std::clamp(from + steps, MIN_FONT_SIZE, MAX_FONT_SIZE));
        }
    });
    return true;
}

void FieldCommands::nudge(QPointF step) {
    const std::vector<FieldId> chosen = selected();
    if (chosen.empty()) {
        dialogs().show_info(owner_, QStringLiteral("移動"), QStringLiteral("移動する欄を選択してください。"));
        return;
    }
    session_.edit_fields(chosen, [&](EditorModel& model) {
        // The ids are resolved to fields inside the edit, so the pointers belong to the model
        // being changed and are not kept past it.
        nudge_fields(model.pick(chosen), step, preview_of(), view_.to_shown(), view_.shown_size(), previews_.embedded());
    });
}

void FieldCommands::align(AlignMode mode) {
    const std::vector<FieldId> chosen = selected();
    if (chosen.size() < 2) {
        dialogs().show_info(owner_, QStringLiteral("揃え"), QStringLiteral("2つ以上の欄を選択してください。"));
        return;
    }
    session_.edit_fields(chosen, [&](EditorModel& model) { align_fields(model.pick(chosen), mode, preview_of(), view_.to_shown(), previews_.embedded()); });
}

void FieldCommands::delete_selected() {
    const std::vector<FieldId> doomed = selected();
    if (doomed.empty()) return;
    session_.edit([&doomed](EditorModel& model) { model.remove({doomed.begin(), doomed.end()}); });
}

void FieldCommands::clear_all() {
    if (session_.model().fields.empty()) return;
    if (!dialogs().ask_yes_no(owner_, QStringLiteral("確認"), QStringLiteral("全ページの記入欄をすべて削除しますか？")))
        return;
    session_.edit([](EditorModel& model) {
        // The braces copy the ids into a separate container first, so the removal does not walk
        // the order it is changing.
        model.remove({model.order().begin(), model.order().end()});
    });
}

std::optional<std::vector<Field>> FieldCommands::selected_fields(const QString& title, const QString& ask) const {
    const std::vector<FieldId> chosen = selected();
    if (chosen.empty()) {
        dialogs().show_info(owner_, title, ask);
        return std::nullopt;
    }
    std::vector<Field> fields;
    for (const FieldId id : chosen) fields.push_back(session_.model().at(id));
    return fields;
}

void FieldCommands::copy_selected() {
    const std::optional<std::vector<Field>> fields =
        selected_fields(QStringLiteral("コピー"), QStringLiteral("コピーする欄を選択してください。"));
    if (fields) QGuiApplication::clipboard()->setText(fields_as_clipboard_text(*fields));
}

void FieldCommands::paste(std::optional<QPointF> pointer) {
    std::optional<std::vector<Field>> fields = fields_from_clipboard_text(QGuiApplication::clipboard()->text());
    if (!fields) return;
    QPointF offset;
    // Reading front() relies on fields_from_clipboard_text returning no empty list.
    const std::optional<QPointF> first = (fields->front()).position();
    // One offset serves all pasted fields, which keeps their arrangement. With the first at (100,
    // 200) and the pointer at page point (130, 180), each moves by (30, -20). Without a pointer or
    // a first position the offset stays zero.
    if (pointer && first) offset = view_.to_page(*pointer) - *first;
    add_copies(std::move(*fields), offset);
}

void FieldCommands::duplicate_selected() {
    std::optional<std::vector<Field>> fields = selected_fields(QStringLiteral("複製"), QStringLiteral("複製する欄を選択してください。"));
    if (!fields) return;
    // Right and down as the page is shown, also on a turned page.
    const QTransform to_page = view_.to_shown().inverted();
    // Subtracting the mapped origin removes the transform's translation and leaves the pure
    // direction. If a turned page maps (x, y) to (y, 800 - x), the result is (10, 790) - (0, 800)
    // = (10, -10).
    add_copies(std::move(*fields), to_page.map(QPointF(DUPLICATE_OFFSET, DUPLICATE_OFFSET)) - to_page.map(QPointF(0, 0)));
}

void FieldCommands::add_copies(std::vector<Field> fields, QPointF offset) {
    const int page = session_.model().page_index;
    std::set<FieldId> added;
    session_.edit([&](EditorModel& model) {
        for (Field& field : fields) {
            field.set_page(page);
            // A field without a position is appended without one.
            if (const std::optional<QPointF> at = field.position()) field.set_position(*at + offset);
            added.insert(model.append(std::move(field)));
        }
    });
    // Selecting has to wait for the edit, because the ids come from append.
    session_.select(added);
}

}  // namespace kakiro
