#include "editor/editor_tab.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QGraphicsEllipseItem>
#include <QGraphicsItemGroup>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <memory>

#include "editor/arrange.h"
#include "editor/editor_status.h"
#include "editor/editor_toolbar.h"
#include "editor/field_geometry.h"
#include "editor/field_panel.h"
#include "editor/hit_tests.h"
#include "editor/text_undo_fallback.h"
#include "engine/fonts/embedded_face.h"
#include "engine/paths.h"
#include "engine/pdf/form.h"
#include "engine/records/field.h"
#include "engine/records/vocabulary.h"
#include "engine/stores/stamp_library.h"
#include "shell/colours.h"
#include "shell/column_layout.h"
#include "shell/dialogs.h"
#include "shell/page_problem.h"
#include "shell/stamp_registration.h"
#include "shell/tooltip.h"

namespace kakiro {
namespace {

constexpr double MIN_ZOOM_FACTOR = 0.25;
constexpr double MAX_ZOOM_FACTOR = 5.0;
constexpr double WHEEL_RATIO = 1.1;
constexpr double ZOOM_STEP = 1.25;  // "＋" and Ctrl++; "－" and Ctrl+- by its inverse
constexpr int MIN_SEAL_LIMIT = 64;
constexpr int REFIT_DELAY_MS = 80;  // one render once the window stops changing size
constexpr double RUBBER_BAND_Z = 2;
constexpr double LONG_MOVE = 10;  // Shift+arrow moves this many single steps
const QString OFF_PAGE_MARK = QStringLiteral("  ※ページ外");

const struct {
    const char* key;
    Qt::Key arrow;
    double dx;
    double dy;
} MOVES[] = {{"mv_up", Qt::Key_Up, 0, -MOVE_STEP},
             {"mv_left", Qt::Key_Left, -MOVE_STEP, 0},
             {"mv_right", Qt::Key_Right, MOVE_STEP, 0},
             {"mv_down", Qt::Key_Down, 0, MOVE_STEP}};

}  // namespace

EditorTab::EditorTab(QWidget* master)
    : QWidget(master),
      session_(view_, previews_),
      commands_(this, session_, view_, previews_, [this](QPointF at) { return on_screen(at); }),
      files_(this, session_),
      command_table_(this, [](QAbstractButton* button, const QString& tip) { new Tooltip(button, tip); }),
      icons_(load_icons()),
      scene_(new QGraphicsScene(this)),
      overlay_(scene_),
      outlines_(scene_) {
    // The overlay is rebuilt wholesale after every change; keeping a BSP
    // index of items that live one redraw long costs more than it saves.
    scene_->setItemIndexMethod(QGraphicsScene::NoIndex);
    commands_.form_field_at = [this](int page, QPointF point) { return outlines_.text_field_at(page, point); };
    build_layout();
    display_ = new PageDisplay(canvas, this);
    display_->on_problem = [this](int page, const QString& reason) {
        dialogs().show_warning(this, QStringLiteral("確認"), page_problem_text(pdf_path_, page + 1, reason));
    };
    build_actions();
    connect_controls();
    session_.on_change = [this](EditorSession::Change change, const std::vector<FieldId>& fields) {
        on_session_change(change, fields);
    };
    show_model();
}

void EditorTab::build_layout() {
    QVBoxLayout* column = tight_column(this);
    toolbar = new EditorToolbar(this);
    column->addWidget(toolbar);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    canvas = new EditorCanvas(scene_, this);
    panel = new FieldPanel(this, icons_);
    panel->size_spin->set_external_steps(true);
    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    status_line = new QLabel(this);
    status_line->setContentsMargins(6, 2, 6, 2);
    status_line->setStyleSheet(colour::text_colour_style(colour::GRAY30));
    left->addWidget(canvas, 1);
    left->addWidget(status_line);
    body->addLayout(left, 1);
    body->addWidget(panel);
    column->addLayout(body, 1);
    new TextUndoFallback(toolbar->name_entry);
}

// Every command once: its keys (a text box keeps the keys it edits
// with), its buttons and its place in the menus.
void EditorTab::build_actions() {
    const auto key = [](auto... keys) { return QList<QKeySequence>{QKeySequence(keys)...}; };
    const auto edit = [this] {
        commands_.edit_selected();
        update_cursor();
    };
    command_table_.add({
        {"undo", QStringLiteral("元に戻す"), key(Qt::CTRL | Qt::Key_Z), {panel->btn_undo}, [this] { session_.undo(); },
         QStringLiteral("元に戻す")},
        {"redo", QStringLiteral("やり直す"), key(Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z), {panel->btn_redo},
         [this] { session_.redo(); }, QStringLiteral("やり直す")},
        {"save", QStringLiteral("テンプレート保存"), key(Qt::CTRL | Qt::Key_S), {panel->btn_save}, [this] { files_.save(); },
         QStringLiteral("テンプレートを保存します。保存・読込したファイルがあればそこへ")},
        {"save_as", QStringLiteral("名前を付けて保存"), key(Qt::CTRL | Qt::SHIFT | Qt::Key_S), {panel->btn_save_as},
         [this] { files_.save_as(); }, QStringLiteral("テンプレートを別の名前で保存します")},
        {"load", QStringLiteral("テンプレート読込"), {}, {panel->btn_load}, [this] { files_.load(); },
         QStringLiteral("保存したテンプレートを読み込みます")},
        {"export", QStringLiteral("この情報で書き出す"), {}, {panel->btn_export}, [this] { files_.export_now(); },
         QStringLiteral("見本のPDFにこの欄を記入して書き出します")},
        {"edit", QStringLiteral("編集"), {}, {panel->btn_edit}, edit, QStringLiteral("選択した欄を編集します"),
         QStringLiteral("ダブルクリックでも")},
        {"duplicate", QStringLiteral("複製"), key(Qt::CTRL | Qt::Key_D), {}, [this] { commands_.duplicate_selected(); }},
        {"copy", QStringLiteral("コピー"), key(Qt::CTRL | Qt::Key_C), {}, [this] { commands_.copy_selected(); }},
        {"paste", QStringLiteral("貼り付け"), key(Qt::CTRL | Qt::Key_V), {}, [this] { commands_.paste(pointer_on_page()); }},
        {"delete", QStringLiteral("削除"), key(Qt::Key_Delete), {panel->btn_delete}, [this] { commands_.delete_selected(); },
         QStringLiteral("選択した欄を削除します")},
        {"delete_all", QStringLiteral("全削除"), {}, {panel->btn_delete_all}, [this] { commands_.clear_all(); },
         QStringLiteral("すべてのページの欄を削除します")},
        {"select_all", QStringLiteral("このページの欄をすべて選択"), key(Qt::CTRL | Qt::Key_A), {}, [this] { select_page_fields(); }},
        {"escape", QStringLiteral("取り消し"), key(Qt::Key_Escape), {}, [this] { escape(); }},
        {"open", QStringLiteral("PDFを開く"), {}, {toolbar->btn_open}, [this] { open_pdf(); },
         QStringLiteral("見本のPDFを開きます")},
        {"register_stamp", QStringLiteral("印影を登録"), {}, {toolbar->btn_register}, [this] { register_stamp(); },
         QStringLiteral("印影の画像を登録します")},
        // The keys of viewers: Ctrl++ (also Ctrl+= and, on a Japanese
        // keyboard, Ctrl+Shift+;), Ctrl+- and Ctrl+0 for the width.
        {"zoom_in", QStringLiteral("拡大"),
         QKeySequence::keyBindings(QKeySequence::ZoomIn) + key(Qt::CTRL | Qt::Key_Equal, Qt::CTRL | Qt::SHIFT | Qt::Key_Plus),
         {toolbar->btn_zoom_in}, [this] { zoom_by(ZOOM_STEP); }, QStringLiteral("拡大"), QStringLiteral("Ctrl+ホイール")},
        {"zoom_out", QStringLiteral("縮小"), QKeySequence::keyBindings(QKeySequence::ZoomOut), {toolbar->btn_zoom_out},
         [this] { zoom_by(1 / ZOOM_STEP); }, QStringLiteral("縮小"), QStringLiteral("Ctrl+ホイール")},
        {"zoom_fit", QStringLiteral("幅に合わせる"), key(Qt::CTRL | Qt::Key_0), {toolbar->btn_fit}, [this] { zoom_reset(); },
         QStringLiteral("ページを窓の幅に合わせます")},
        {"page_prev", QStringLiteral("前ページ"), key(Qt::Key_PageUp), {toolbar->btn_prev}, [this] { change_page(-1); },
         QStringLiteral("前のページ"), QStringLiteral("最初は Home")},
        {"page_next", QStringLiteral("次ページ"), key(Qt::Key_PageDown), {toolbar->btn_next}, [this] { change_page(1); },
         QStringLiteral("次のページ"), QStringLiteral("最後は End")},
        {"page_first", QStringLiteral("最初のページ"), key(Qt::Key_Home), {}, [this] { change_page(-model().page_index); }},
        {"page_last", QStringLiteral("最後のページ"), key(Qt::Key_End), {}, [this] {
             if (doc_) change_page(doc_->page_count() - 1 - model().page_index);
         }},
    });
    for (const AlignCommand& a : ALIGN_COMMANDS) {
        command_table_.add({QString::fromLatin1(a.key), QString::fromUtf8(a.text), {},
                            {panel->align_buttons.value(QString::fromLatin1(a.key))},
                            [this, mode = a.mode] { commands_.align(mode); }});
    }
    for (const auto& m : MOVES) {
        const QPointF step(m.dx, m.dy);
        const QString name = QString::fromLatin1(m.key);
        command_table_.add({{name, {}, key(m.arrow), {panel->move_buttons.value(name)}, [this, step] { commands_.nudge(step); }},
                            {name + "_long", {}, key(Qt::SHIFT | m.arrow), {},
                             [this, step] { commands_.nudge(step * LONG_MOVE); }}});
    }
}

QAction* EditorTab::command(const QString& name) const {
    return command_table_.action(name);
}

// Esc ends what is in progress; with nothing in progress it clears the
// selection.
void EditorTab::escape() {
    if (session_.interaction().state() != InteractionState::Idle) {
        cancel_interaction();
        return;
    }
    session_.select({});
}

// The pointer, in canvas pixels, when it is over the shown page.
std::optional<QPointF> EditorTab::pointer_on_page() const {
    if (!doc_) return std::nullopt;
    const QPoint on_viewport = canvas->viewport()->mapFromGlobal(QCursor::pos());
    if (!canvas->viewport()->rect().contains(on_viewport)) return std::nullopt;
    const QPointF at = canvas->mapToScene(on_viewport);
    if (!display_->page_rect().contains(at)) return std::nullopt;
    return at;
}

// A right click takes back what is in progress; otherwise it offers the
// commands for what it points at.
void EditorTab::on_right_click(QPointF at) {
    if (session_.interaction().state() != InteractionState::Idle) {
        cancel_interaction();
        return;
    }
    if (!doc_) return;
    const std::unique_ptr<QMenu> menu(context_menu_at(at));
    menu->exec(QCursor::pos());
}

// On a field (selected alone unless it is part of the selection) or on the
// selection: its commands and the align commands; on paper: add and paste
// there, where the right click was rather than where the pointer is when
// the entry is chosen.
QMenu* EditorTab::context_menu_at(QPointF at) {
    auto* menu = new QMenu(this);
    const std::optional<FieldId> field = field_at(model(), view_, previews_, at);
    if (!field) {
        QObject::connect(menu->addAction(QStringLiteral("ここに追加")), &QAction::triggered, this,
                         [this, at] { commands_.add_field_at(at); });
        QObject::connect(menu->addAction(QStringLiteral("貼り付け")), &QAction::triggered, this,
                         [this, at] { commands_.paste(at); });
        return menu;
    }
    if (!model().is_selected(*field)) session_.select({*field});
    QStringList names{"edit", "duplicate", "copy", "delete", ""};
    for (const AlignCommand& a : ALIGN_COMMANDS) names << QString::fromLatin1(a.key);
    command_table_.fill(menu, names);
    return menu;
}

void EditorTab::select_page_fields() {
    std::set<FieldId> all;
    for (const auto& [id, field] : model().page_fields()) all.insert(id);
    session_.select(all);
}

void EditorTab::connect_controls() {
    connect(toolbar->name_entry, &QLineEdit::textChanged, this, [this](const QString& text) { session_.set_name(text); });
    connect(toolbar->embed_box, &QCheckBox::toggled, this, [this](bool on) { set_embed_fonts(on); });
    connect(toolbar->flatten_box, &QCheckBox::toggled, this, [this](bool on) { session_.set_flatten(on); });

    connect(canvas, &EditorCanvas::pressed, this, [this](QPointF at, Qt::KeyboardModifiers m) { on_press(at, m); });
    connect(canvas, &EditorCanvas::dragged, this, [this](QPointF at, Qt::KeyboardModifiers m) {
        note_pointer(at);
        on_pointer_effect(session_.interaction().move(at, !m.testFlag(Qt::AltModifier)));
    });
    connect(canvas, &EditorCanvas::released, this,
            [this](QPointF at) { on_pointer_effect(session_.interaction().release(at)); });
    connect(canvas, &EditorCanvas::double_clicked, this, [this](QPointF at) { on_double(at); });
    connect(canvas, &EditorCanvas::hovered, this, [this](QPointF at) { on_hover(at); });
    connect(canvas, &EditorCanvas::right_clicked, this, [this](QPointF at) { on_right_click(at); });
    connect(canvas, &EditorCanvas::wheel_zoom, this, [this](bool away, QPointF pointer) {
        zoom_by(away ? WHEEL_RATIO : 1 / WHEEL_RATIO, pointer, WHEEL_SETTLE_MS);
    });
    connect(canvas, &EditorCanvas::wheel_scroll, this, [this](bool away) { on_wheel_scroll(away); });
    refit_timer_.setSingleShot(true);
    refit_timer_.setInterval(REFIT_DELAY_MS);
    connect(&refit_timer_, &QTimer::timeout, this, [this] { refit(); });
    connect(canvas, &EditorCanvas::resized, this, [this] {
        refit_timer_.start();
        display_->follow_view();
    });
    for (QScrollBar* bar : {canvas->horizontalScrollBar(), canvas->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] { display_->follow_view(); });

    connect(panel->flist, &QListWidget::itemDoubleClicked, command("edit"), &QAction::trigger);
    connect(panel->flist, &QListWidget::itemSelectionChanged, this, [this] { on_list_selection(); });
    connect(panel->size_spin, &SizeSpin::stepped, this, [this](int steps) { on_size_step(steps); });
    connect(panel->size_spin, &SizeSpin::entered, this,
            [this] { commands_.apply_size(panel->size_spin->edit()->text()); });
}

void EditorTab::replace_fields(const Json& records) {
    session_.load(fields_of(records));
}

// ---- Page view -------------------------------------------------------

void EditorTab::handle_drop(const QStringList& paths) {
    const QStringList pdfs = pdf_paths(paths);
    if (!pdfs.isEmpty()) load_pdf(pdfs.front());
}

void EditorTab::open_pdf() {
    const QString path =
        dialogs().open_file(this, QStringLiteral("PDFを選択"), {{QStringLiteral("PDF"), QStringLiteral("*.pdf")}}, {});
    if (!path.isEmpty()) load_pdf(path);
}

// The new sample is opened and its first page measured before the old one
// is closed, so a file that fails leaves the editor as it was. It opens at
// the top of its first page, fitted to the width.
void EditorTab::load_pdf(const QString& path) {
    const double factor = std::exchange(zoom_factor_, 1.0);
    // The fields stay, laid on the new sample: the user hears when they
    // were placed on another form.
    const std::optional<Json> fields_form = model().fields.empty() ? std::nullopt : files_.fields_form();
    try {
        pdf::Document doc = pdf::Document::open(path);
        // Checked before anything of the old sample is let go.
        if (doc.page_count() == 0) throw pdf::PdfError("ページがありません");
        const PageGeometry first = page_geometry(doc, 0);
        doc_ = std::move(doc);
        pdf_path_ = path;
        previews_.set_document(&*doc_);
        outlines_.set_fields(pdf::Form::read(*doc_).fields());
        files_.set_sample(&*doc_, pdf_path_);
        files_.keep_fields_form(fields_form);
        display_->set_sample(std::make_shared<PinnedFile>(path));
        session_.set_page(0);
        show_geometry(first);
        canvas->horizontalScrollBar()->setValue(0);
        canvas->verticalScrollBar()->setValue(0);
        if (fields_form) files_.note_other_form(*fields_form);
    } catch (const pdf::PdfError& e) {
        zoom_factor_ = factor;
        warn_page_problem(path, QString::fromUtf8(e.what()));
    }
}

void EditorTab::warn_page_problem(const QString& path, const QString& reason) {
    warn_with_details(this, QStringLiteral("確認"), QStringLiteral("開けませんでした: %1\n%2").arg(path, reason));
}

void EditorTab::change_page(int delta) {
    if (!doc_) return;
    const int next = model().page_index + delta;
    if (next < 0 || next >= doc_->page_count()) return;
    show_page(next);
}

// The same page again, at the current zoom; the selection stays.
void EditorTab::render(int delay_ms) {
    if (!doc_) return;
    try {
        show_geometry(page_geometry(*doc_, model().page_index), delay_ms);
    } catch (const pdf::PdfError& e) {
        warn_page_problem(pdf_path_, QString::fromUtf8(e.what()));
    }
}

// A page that cannot be loaded leaves the shown page as it was.
void EditorTab::show_page(int index) {
    try {
        const PageGeometry page = page_geometry(*doc_, index);
        session_.set_page(index);
        show_geometry(page);
    } catch (const pdf::PdfError& e) {
        warn_page_problem(pdf_path_, QString::fromUtf8(e.what()));
    }
}

// Cheap: the page is loaded but not drawn; its pixels come from the
// display's worker.
EditorTab::PageGeometry EditorTab::page_geometry(const pdf::Document& doc, int index) const {
    const pdf::Page page = doc.page(index);
    const pdf::Rect shown = page.rect();
    if (!(shown.width() > 0 && shown.height() > 0)) throw pdf::PdfError("ページの大きさが 0 です");
    const int available = std::max(canvas->viewport()->width(), MIN_FIT_WIDTH);
    const double zoom = available / shown.width() * zoom_factor_;
    return {PageView(page, zoom), QSizeF(shown.width(), shown.height()), zoom, available};
}

void EditorTab::show_geometry(const PageGeometry& page, int delay_ms) {
    session_.interaction().end_gesture();  // a drag's pixels belong to the old view
    view_ = page.view;
    fit_width_ = page.fit_width;
    display_->show(model().page_index, page.shown, page.zoom, delay_ms);
    toolbar->page_lbl->setText(QStringLiteral("ページ %1/%2").arg(model().page_index + 1).arg(doc_->page_count()));
    toolbar->zoom_lbl->setText(zoom_percent_text(zoom_factor_));
    show_model();
    show_band();
    update_cursor();
}

// `keep`: a point of the viewport whose spot on the page stays under it.
void EditorTab::zoom_by(double ratio, std::optional<QPointF> keep, int delay_ms) {
    zoom_to(std::clamp(zoom_factor_ * ratio, MIN_ZOOM_FACTOR, MAX_ZOOM_FACTOR), keep, delay_ms);
}

void EditorTab::zoom_to(double factor, std::optional<QPointF> keep, int delay_ms) {
    if (!doc_) return;
    const QPointF pointer = keep.value_or(QPointF(0, 0));
    const QPointF page_point = view_.to_page(canvas->mapToScene(pointer.toPoint()));
    zoom_factor_ = factor;
    render(delay_ms);
    if (!keep) return;
    const QPointF shift = view_.to_canvas(page_point) - canvas->mapToScene(pointer.toPoint());
    canvas->horizontalScrollBar()->setValue(canvas->horizontalScrollBar()->value() + qRound(shift.x()));
    canvas->verticalScrollBar()->setValue(canvas->verticalScrollBar()->value() + qRound(shift.y()));
}

// What was in the middle of the view stays there.
void EditorTab::zoom_reset() {
    zoom_to(1.0, QRectF(canvas->viewport()->rect()).center());
}

// A page fitted to the width stays fitted when the window changes size.
void EditorTab::refit() {
    if (!doc_ || zoom_factor_ != 1.0) return;
    if (std::max(canvas->viewport()->width(), MIN_FIT_WIDTH) != fit_width_) render();
}

// One unit is a tenth of the visible height, as the toolkit scrolls by default.
void EditorTab::on_wheel_scroll(bool away) {
    if (!doc_) return;
    QScrollBar* bar = canvas->verticalScrollBar();
    const int unit = std::max(1, canvas->viewport()->height() / 10);
    bar->setValue(bar->value() + (away ? -unit : unit));
}

// ---- The model shown -------------------------------------------------

void EditorTab::on_session_change(EditorSession::Change change, const std::vector<FieldId>& fields) {
    if (change == EditorSession::Change::Fields) return show_model();
    if (change == EditorSession::Change::SomeFields) return show_fields(fields);
    select_list_rows();
    overlay_.restyle(model());
    show_selection_size();
    show_status();
}

void EditorTab::show_status() {
    if (!doc_) {
        status_line->clear();
        return;
    }
    EditorStatus status{pointer_, model().page_index, doc_->page_count(), zoom_factor_, std::nullopt,
                        session_.interaction().option_asked()};
    for (const FieldId id : model().selection()) {
        const Field& field = model().at(id);
        const QRectF box = measured_shown_box(field, previews_.width(field), view_.to_shown());
        status.selection = status.selection ? status.selection->united(box) : box;
    }
    status_line->setText(status_text(status));
}

// The texts are measured and shown in the font written; those aligned on
// the right or the centre are aligned again in its widths (one undo step),
// and the user is told.
void EditorTab::set_embed_fonts(bool on) {
    const EmbeddedFace* before = previews_.embedded();
    const EmbeddedFace* after = on ? EmbeddedFace::find() : nullptr;
    int moved = 0;
    if (before != after) session_.edit([&](EditorModel& m) { moved = keep_aligned_in(m, before, after); });
    session_.set_embed_fonts(on);
    show_model();
    if (moved > 0)
        dialogs().show_info(this, QStringLiteral("フォントを埋め込む"),
                            QStringLiteral("文字の幅が変わるため、右揃え・中央揃えの記入欄 %1 件を揃え直しました"
                                           "（「戻る」で元の位置に戻せます）。")
                                .arg(moved));
}

int EditorTab::keep_aligned_in(EditorModel& model, const EmbeddedFace* before, const EmbeddedFace* after) {
    if (!doc_) return 0;
    std::map<int, std::vector<Field*>> by_page;
    for (Field& field : model.fields) by_page[field.page()].push_back(&field);
    int moved = 0;
    for (const auto& [page, fields] : by_page) {
        if (page < 0 || page >= doc_->page_count()) continue;
        try {
            const PageView page_view(doc_->page(page), 1.0);
            moved += keep_aligned(fields, [this](const Field& f) { return previews_.preview(f); }, page_view.to_shown(), before,
                                  after);
        } catch (const pdf::PdfError&) {
            // A page that does not load keeps its fields where they are.
        }
    }
    return moved;
}

void EditorTab::show_model() {
    previews_.set_embedded(model().embed_fonts ? EmbeddedFace::find() : nullptr);
    {
        const QSignalBlocker quiet(toolbar->embed_box);
        toolbar->embed_box->setChecked(model().embed_fonts);
        const QSignalBlocker quiet_flatten(toolbar->flatten_box);
        toolbar->flatten_box->setChecked(model().flatten);
        toolbar->flatten_box->setVisible(model().flatten || !outlines_.fields().empty());
    }
    rebuild_list();
    redraw_fields();
    command("undo")->setEnabled(session_.can_undo());
    command("redo")->setEnabled(session_.can_redo());
    show_selection_size();
    show_status();
    show_guides();  // a change of the fields ends any move
    if (toolbar->name_entry->text() != model().template_name) toolbar->name_entry->setText(model().template_name);
}

// Some fields changed in place: their rows and their items alone are
// made again.
void EditorTab::show_fields(const std::vector<FieldId>& fields) {
    for (const FieldId id : fields) {
        if (!model().has(id)) continue;
        const auto row = std::find(row_map_.begin(), row_map_.end(), id);
        if (row != row_map_.end()) show_row(panel->flist->item(int(row - row_map_.begin())), model().at(id));
        overlay_.redraw_field(id, model(), view_, previews_, seals_, seal_limit());
    }
    command("undo")->setEnabled(session_.can_undo());
    command("redo")->setEnabled(session_.can_redo());
    show_selection_size();
    show_status();
    show_guides();  // the move has ended
}

// A row per field of the shown page.
void EditorTab::rebuild_list() {
    const QSignalBlocker quiet(panel->flist);
    panel->flist->clear();
    row_map_.clear();
    for (const auto& [id, field] : model().page_fields()) {
        show_row(new QListWidgetItem(panel->flist), *field);
        row_map_.push_back(id);
    }
    select_list_rows();
}

// A field whose anchor lies off the page (where nothing it writes would
// show) is marked, so the user can find it and bring it back.
void EditorTab::show_row(QListWidgetItem* row, const Field& field) {
    const std::optional<QSizeF>& page = view_.shown_size();
    const std::optional<QPointF> anchor = field.position();
    const bool off_page = page && !(anchor && QRectF(QPointF(0, 0), *page).contains(view_.to_shown().map(*anchor)));
    row->setText(list_row(field, previews_.preview(field)) + (off_page ? OFF_PAGE_MARK : QString()));
    row->setForeground(off_page ? QBrush(colour::RED) : QBrush());
    row->setToolTip(row->text());  // a long row is cut short in the list
}

// The list follows the model; the first row it newly selects is scrolled
// into view (a change the user made in the list changes nothing here).
void EditorTab::select_list_rows() {
    const QSignalBlocker quiet(panel->flist);
    QListWidgetItem* first_new = nullptr;
    for (size_t row = 0; row < row_map_.size(); ++row) {
        QListWidgetItem* item = panel->flist->item(static_cast<int>(row));
        const bool chosen = model().is_selected(row_map_[row]);
        if (item->isSelected() == chosen) continue;
        item->setSelected(chosen);
        if (chosen && !first_new) first_new = item;
    }
    if (first_new) panel->flist->scrollToItem(first_new);
}

QSize EditorTab::seal_limit() const {
    return canvas->viewport()->size().expandedTo(QSize(MIN_SEAL_LIMIT, MIN_SEAL_LIMIT));
}

void EditorTab::redraw_fields() {
    overlay_.redraw(model(), view_, previews_, seals_, seal_limit());
    outlines_.redraw(model().page_index, view_);
}

// The selection's size, or an empty box when the selected sizes differ.
void EditorTab::show_selection_size() {
    std::set<double> sizes;
    for (const FieldId id : model().selection()) sizes.insert(model().at(id).fontsize());
    if (sizes.empty()) return;
    const QSignalBlocker quiet(panel->size_spin);
    panel->size_spin->edit()->setText(sizes.size() == 1 ? QString::number(*sizes.begin()) : QString());
}

// The user changed the list's selection: the model takes it.
void EditorTab::on_list_selection() {
    std::set<FieldId> chosen;
    for (const QModelIndex& row : panel->flist->selectionModel()->selectedRows()) {
        if (row.row() < static_cast<int>(row_map_.size())) chosen.insert(row_map_[static_cast<size_t>(row.row())]);
    }
    session_.select(chosen);
}

// With fields selected each steps from its own size; without, the box's
// number steps.
void EditorTab::on_size_step(int steps) {
    if (commands_.step_size(steps)) return;
    const int from = size_from_text(panel->size_spin->edit()->text()).value_or(DEFAULT_FONTSIZE);
    panel->size_spin->setValue(std::clamp(from + steps, MIN_FONT_SIZE, MAX_FONT_SIZE));
}

void EditorTab::register_stamp() {
    const std::optional<QString> id = register_stamp_interactive(window());
    if (!id) return;
    seals_.reload();
    redraw_fields();
    QString name;
    for (const Json& entry : load_stamps()) {
        if (entry.is_object() && entry.value("id", std::string()) == to_utf8(*id)) name = to_qstring(entry.value("name", std::string()));
    }
    dialogs().show_info(this, QStringLiteral("印影の登録"),
                        QStringLiteral("「%1」を登録しました。\n記入欄の追加で種類「画像（押印）」を選ぶと配置できます。").arg(name));
}

// ---- The pointer -----------------------------------------------------

void EditorTab::on_press(QPointF at, Qt::KeyboardModifiers modifiers) {
    if (!doc_) {
        dialogs().show_info(this, QStringLiteral("Kakiro"), QStringLiteral("先にPDFを開いてください。"));
        return;
    }
    const bool toggle = modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
    on_pointer_effect(session_.interaction().press(at, toggle));
}

void EditorTab::on_pointer_effect(PointerEffect effect) {
    switch (effect) {
    case PointerEffect::FieldMoved:
        // The items travel; the list is rebuilt at the release.
        if (QGraphicsItemGroup* group = overlay_.group_of(*session_.interaction().dragged()))
            group->setPos(session_.interaction().moved_by());
        break;
    case PointerEffect::FieldResized:
        overlay_.redraw_field(*session_.interaction().dragged(), model(), view_, previews_, seals_, seal_limit());
        show_selection_size();
        break;
    case PointerEffect::BandChanged:
    case PointerEffect::Ended:
        show_band();
        break;
    case PointerEffect::AddField: {
        const QPointF at = session_.interaction().pressed_at();
        commands_.add_field_at(at);
        break;
    }
    case PointerEffect::None:
        break;
    }
    show_guides();
    show_status();  // the pointer and a moved field, by the millimetres, as they go
    update_cursor();
}

void EditorTab::on_double(QPointF at) {
    if (!doc_ || picking()) return;
    const std::optional<FieldId> field = field_at(model(), view_, previews_, at);
    if (!field) return;
    session_.interaction().end();
    commands_.edit_field(*field);
    update_cursor();
}

void EditorTab::note_pointer(QPointF at) {
    if (!doc_) return;
    const QPointF shown = view_.to_shown().map(view_.to_page(at));
    const std::optional<QSizeF>& page = view_.shown_size();
    pointer_ = page && QRectF(QPointF(0, 0), *page).contains(shown) ? std::optional<QPointF>(shown) : std::nullopt;
}

void EditorTab::on_hover(QPointF at) {
    if (!doc_) return;
    note_pointer(at);
    show_status();
    if (session_.interaction().state() != InteractionState::Idle) return;
    Qt::CursorShape shape = Qt::IBeamCursor;
    if (resize_handle_at(model(), view_, previews_, at))
        shape = Qt::SizeFDiagCursor;
    else if (field_at(model(), view_, previews_, at))
        shape = Qt::PointingHandCursor;
    canvas->viewport()->setCursor(shape);
}

// Esc or a right click: a drag goes back to where it started, a waiting
// pick is dropped.
void EditorTab::cancel_interaction() {
    if (!session_.interaction().end()) return;
    redraw_fields();
    show_band();
    show_guides();
    update_cursor();
}

void EditorTab::show_band() {
    // The options of a choice dragged so far stay in view until the last.
    for (QGraphicsEllipseItem* item : placed_items_) delete item;
    placed_items_.clear();
    for (const QRectF& area : session_.interaction().options_placed()) {
        QGraphicsEllipseItem* item = scene_->addEllipse(view_.to_canvas(area));
        item->setPen(QPen(colour::BLUE, 1.5));
        item->setZValue(RUBBER_BAND_Z);
        placed_items_.push_back(item);
    }
    const std::optional<QRectF> band = session_.interaction().band();
    if (!band) {
        delete band_item_;
        band_item_ = nullptr;
        return;
    }
    if (!band_item_) {
        band_item_ = scene_->addRect(*band);
        QPen pen(colour::BLUE, 2);
        pen.setDashPattern({2, 2});
        band_item_->setPen(pen);
        band_item_->setZValue(RUBBER_BAND_Z);
    }
    band_item_->setRect(*band);
}

// Thin lines across the page where a moved field snapped.
void EditorTab::show_guides() {
    const EditorInteraction& interaction = session_.interaction();
    const std::optional<QSizeF>& page = view_.shown_size();
    const QTransform to_page = view_.to_shown().inverted();
    const auto line = [&](QGraphicsLineItem*& item, std::optional<double> at, bool across) {
        if (!at || !page) {
            delete item;
            item = nullptr;
            return;
        }
        const QPointF a = across ? QPointF(*at, 0) : QPointF(0, *at);
        const QPointF b = across ? QPointF(*at, page->height()) : QPointF(page->width(), *at);
        if (!item) {
            item = scene_->addLine(QLineF(), QPen(colour::ACCENT_BLUE, 0));
            item->setZValue(RUBBER_BAND_Z);
        }
        item->setLine(QLineF(view_.to_canvas(to_page.map(a)), view_.to_canvas(to_page.map(b))));
    };
    line(guide_x_item_, interaction.guide_x(), true);
    line(guide_y_item_, interaction.guide_y(), false);
}

void EditorTab::update_cursor() {
    switch (session_.interaction().state()) {
    case InteractionState::Idle:
    case InteractionState::Pressing: return canvas->viewport()->setCursor(Qt::IBeamCursor);
    case InteractionState::Selecting: return canvas->viewport()->setCursor(Qt::CrossCursor);
    case InteractionState::Moving: return canvas->viewport()->setCursor(Qt::SizeAllCursor);
    case InteractionState::Resizing: return canvas->viewport()->setCursor(Qt::SizeFDiagCursor);
    case InteractionState::PickWaiting:
    case InteractionState::PickDragging: return canvas->viewport()->setCursor(Qt::CrossCursor);
    }
}

std::optional<QPoint> EditorTab::on_screen(QPointF canvas_point) const {
    return canvas->viewport()->mapToGlobal(canvas->mapFromScene(canvas_point));
}

}  // namespace kakiro
