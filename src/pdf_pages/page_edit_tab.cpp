/*
 * Lets the user gather pages of PDFs and pictures in a thumbnail grid, arrange them, and write,
 * print or split the result. The order, selection and undo steps live in seq_; a command changes
 * it and then calls relayout, which brings the commands, status line, canvas, thumbnails and
 * previews up to date. The canvas only reads grid_ and reports the mouse by signals. Worker
 * results come back through take_thumbnail and take_page_sizes, which drop those whose generation_
 * has passed.
 */
#include "pdf_pages/page_edit_tab.h"
#include "pdf_pages/typed_number.h"

#include <QAction>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <set>

#include "engine/merge/data_file.h"
#include "engine/merge/row_selection.h"
#include "engine/paths.h"
#include "pdf_pages/page_crop.h"
#include "pdf_pages/page_export.h"
#include "pdf_pages/page_grid.h"
#include "pdf_pages/page_orders.h"
#include "pdf_pages/page_preview.h"
#include "pdf_pages/entry_rendering.h"
#include "pdf_pages/thumbnail_renderer.h"
#include "pdf_pages/thumbnail_schedule.h"
#include "shell/colours.h"
#include "shell/column_layout.h"
#include "shell/dialogs.h"
#include "shell/off_window.h"
#include "shell/page_problem.h"
#include "shell/while_busy.h"

namespace kakiro {
namespace {

const QString IDLE_TEXT = QStringLiteral("PDFを開く、またはウィンドウへドロップしてください。");
// In points, upright. It stands in for a page whose own size is not known.
constexpr QSizeF A4(595, 842);

QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Two workers keep both cores of a small machine busy; more would only
// compete with the window for memory bandwidth.
int thumbnail_workers() {
    // Eight cores give 2 workers, a single core gives 1.
    return std::clamp(QThread::idealThreadCount(), 1, 2);
}

}  // namespace

PageEditTab::PageEditTab(QWidget* master) : QWidget(master), zoom_step_(DEFAULT_ZOOM) {
    // The canvas reaches the pages through this pointer. Both are members of the tab, so the
    // address holds as long as the tab lives.
    grid_.sequence = &seq_;
    // Made before the layout, because the canvas signals connected there can lead to
    // schedule_thumbnails, which uses the renderer.
    renderer_ = new ThumbnailRenderer(
        thumbnail_workers(), [this](const ThumbnailResult& r) { take_thumbnail(r); },
        [this](quint64 generation, int src, const std::vector<QSizeF>& sizes) { take_page_sizes(generation, src, sizes); },
        this);
    build_layout();
    // Comes second: the commands are tied to the buttons that build_layout makes, and the menus
    // hang on them.
    build_actions();
}

// The workers stop before the sources they read from are gone.
PageEditTab::~PageEditTab() {
    // Left to the QObject tree, this would happen in a base class destructor, after seq_ and grid_
    // are already destroyed.
    delete renderer_;
}

// Stacks the toolbar, the status row and the canvas. Only the canvas has a stretch factor, so it
// takes the height that is left.
void PageEditTab::build_layout() {
    QVBoxLayout* column = tight_column(this);
    QHBoxLayout* toolbar = padded_row(column, 6, 4);
    // Their tips come with their commands, which name the keys.
    const auto button = [&](const QString& text, int gap) {
        auto* b = new QPushButton(text, this);
        // Narrow windows shrink the buttons to their texts instead of
        // widening the tab.
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(text) + b->fontMetrics().averageCharWidth());
        // Preferred allows a width below the size hint, down to the minimum set above; the
        // vertical policy stays as the style has it.
        b->setSizePolicy(QSizePolicy::Preferred, b->sizePolicy().verticalPolicy());
        toolbar->addSpacing(gap);
        toolbar->addWidget(b);
        toolbar->addSpacing(gap);
        return b;
    };
    const auto divide = [&] {
        toolbar->addSpacing(6);
        toolbar->addWidget(separator(this));
        toolbar->addSpacing(6);
    };
    btn_open = button(QStringLiteral("PDFを開く"), 0);
    btn_rotate_right = button(QStringLiteral("右90°回転"), 2);
    btn_rotate_left = button(QStringLiteral("左90°回転"), 0);
    btn_delete = button(QStringLiteral("削除"), 2);
    btn_duplicate = button(QStringLiteral("複製"), 0);
    btn_insert_blank = button(QStringLiteral("白紙挿入"), 0);
    divide();
    btn_extract = button(QStringLiteral("選択を抽出"), 0);
    btn_save_all = button(QStringLiteral("並び順で保存"), 2);
    divide();
    btn_select_all = button(QStringLiteral("全選択"), 0);
    divide();
    btn_undo = button(QStringLiteral("◀ 戻る"), 0);
    btn_redo = button(QStringLiteral("進む ▶"), 2);
    // Takes the spare width, which pushes what follows to the far end.
    toolbar->addStretch(1);
    // Apart from the page commands at the far end: it discards every open file.
    divide();
    btn_clear = button(QStringLiteral("すべて閉じる"), 0);

    // The commands for scanned paper sit beside the status line, so the
    // toolbar keeps its width.
    QHBoxLayout* status_row = padded_row(column, 0, 0);
    status_ = new QLabel(IDLE_TEXT, this);
    status_->setStyleSheet(colour::text_colour_style(colour::GRAY30));
    status_->setContentsMargins(8, 0, 8, 2);
    // The stretch gives the label the free width and keeps the menu buttons at the right.
    status_row->addWidget(status_, 1);
    const auto menu_button = [&](const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, this);
        b->setToolTip(tip);
        status_row->addWidget(b);
        return b;
    };
    // The buttons' own arrow says that they open a menu.
    btn_order = menu_button(QStringLiteral("スキャン"),
                            QStringLiteral("両面スキャンの統合、逆順（選択したページ、なければすべて）、画像をページとして追加"));
    btn_choose = menu_button(QStringLiteral("選択"), QStringLiteral("奇数・偶数ページ、同じファイルのページを選択"));
    // Beside the status line too, so the toolbar keeps its width.
    btn_print = menu_button(QStringLiteral("印刷"), {});
    status_row->addSpacing(6);

    // The canvas keeps a reference to grid_, so later changes need a repaint or refresh but no new
    // hand-over.
    canvas = new PageCanvas(grid_, this);
    column->addWidget(canvas, 1);

    connect(canvas, &PageCanvas::pressed, this, [this](QPointF at, Qt::KeyboardModifiers m) { on_press(at, m); });
    connect(canvas, &PageCanvas::dragged, this, [this](QPointF at) { on_motion(at); });
    connect(canvas, &PageCanvas::released, this, [this](QPointF at, bool inside) { on_release(at, inside); });
    connect(canvas, &PageCanvas::double_clicked, this, [this](QPointF at) { on_double(at); });
    canvas->tooltip_of = [this](int index) { return page_tooltip(index); };
    canvas->caption_of = [this](int index) { return page_caption(index); };
    connect(canvas, &PageCanvas::menu_requested, this, [this](QPointF at, QPoint global) {
        // Ended first, since page_menu may change the selection and a held press would then act on
        // a state that has moved on.
        cancel_drag();
        // No menu comes back for a point beside the pages. popup returns at once, so the menu has
        // to outlive this call.
        if (QMenu* menu = page_menu(hit(at.x(), at.y(), grid_.cols, seq_.size(), grid_.metrics)))
            menu->popup(global);
    });
    connect(canvas, &PageCanvas::width_changed, this, [this](int width) { on_resize(width); });
    connect(canvas, &PageCanvas::scrolled, this, [this] { schedule_thumbnails(); });
    // The wheel gives a relative step; zoom_thumbnails keeps the sum within its range.
    connect(canvas, &PageCanvas::zoom_requested, this, [this](int step) { zoom_thumbnails(zoom_step_ + step); });
}

// Every command once: its keys, its button and its place in the menus.
void PageEditTab::build_actions() {
    // Each argument becomes a sequence of its own, so Return and Enter are two alternatives and
    // not a chord of two strokes.
    const auto key = [](auto... keys) { return QList<QKeySequence>{QKeySequence(keys)...}; };
    commands_.add({
        {"open", QStringLiteral("PDFを開く"), {}, {btn_open}, [this] { open_pdfs(); }, QStringLiteral("PDFを開いて末尾に加えます")},
        {"rotate_right", QStringLiteral("右90°回転"), key(Qt::CTRL | Qt::Key_R), {btn_rotate_right}, [this] { rotate(90); },
         QStringLiteral("選択したページを右へ回転")},
        {"rotate_left", QStringLiteral("左90°回転"), key(Qt::CTRL | Qt::SHIFT | Qt::Key_R), {btn_rotate_left},
         [this] { rotate(-90); }, QStringLiteral("選択したページを左へ回転")},
        {"rotate_180", QStringLiteral("180°回転"), {}, {}, [this] { rotate(180); }},
        {"delete", QStringLiteral("削除"), key(Qt::Key_Delete), {btn_delete}, [this] { delete_selected(); },
         QStringLiteral("選択したページを削除")},
        {"duplicate", QStringLiteral("複製"), key(Qt::CTRL | Qt::Key_D), {btn_duplicate}, [this] { duplicate_selected(); },
         QStringLiteral("選択したページをそれぞれの後ろに複製")},
        {"insert_blank", QStringLiteral("白紙挿入"), {}, {btn_insert_blank}, [this] { insert_blank(); },
         QStringLiteral("選択の後ろに、隣のページと同じ大きさの白紙を挿入")},
        {"extract", QStringLiteral("選択を抽出"), key(Qt::CTRL | Qt::Key_E), {btn_extract}, [this] { extract(); },
         QStringLiteral("選択したページを新しいPDFに書き出し")},
        {"save_all", QStringLiteral("並び順で保存"), key(Qt::CTRL | Qt::Key_S), {btn_save_all}, [this] { save_all(); },
         QStringLiteral("すべてのページを今の並び順で書き出し")},
        {"print", QStringLiteral("印刷..."), key(Qt::CTRL | Qt::Key_P), {btn_print}, [this] { print_all(); },
         QStringLiteral("すべてのページを今の並び順で印刷")},
        {"select_all", QStringLiteral("全選択"), key(Qt::CTRL | Qt::Key_A), {btn_select_all}, [this] { select_all(); },
         QStringLiteral("すべてのページを選択")},
        {"clear", QStringLiteral("すべて閉じる"), {}, {btn_clear}, [this] { clear(); },
         QStringLiteral("開いているファイルをすべて閉じ、ページを破棄します（確認あり）")},
        {"undo", QStringLiteral("戻る"), key(Qt::CTRL | Qt::Key_Z), {btn_undo}, [this] { undo(); },
         QStringLiteral("直前のページ操作を元に戻す")},
        {"redo", QStringLiteral("進む"), key(Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z), {btn_redo},
         [this] { redo(); }, QStringLiteral("元に戻した操作をやり直す")},
        {"interleave", QStringLiteral("両面を統合..."), {}, {}, [this] { interleave(); }},
        {"reverse", QStringLiteral("逆順"), {}, {}, [this] { reverse_order(); }},
        {"add_pictures", QStringLiteral("画像を追加..."), {}, {}, [this] { add_pictures(false); }},
        {"add_pictures_a4", QStringLiteral("画像を A4 に合わせて追加..."), {}, {}, [this] { add_pictures(true); }},
        {"split", QStringLiteral("分割して保存..."), {}, {}, [this] { split(); }},
        {"select_odd", QStringLiteral("奇数ページを選択"), {}, {}, [this] { choose(odd_positions(seq_.pages().size())); }},
        {"select_even", QStringLiteral("偶数ページを選択"), {}, {}, [this] { choose(even_positions(seq_.pages().size())); }},
        {"select_file", QStringLiteral("このファイルのページを選択"), {}, {}, [this] { choose_file(); }},
        {"select_range", QStringLiteral("ページ範囲を選択..."), {}, {}, [this] { choose_range(); }},
        {"to_start", QStringLiteral("先頭へ移動"), {}, {}, [this] { reorder_to(0); }},
        {"to_end", QStringLiteral("末尾へ移動"), {}, {}, [this] { reorder_to(seq_.size()); }},
        {"move_after", QStringLiteral("指定したページの後ろへ移動..."), {}, {}, [this] { move_after_page(); }},
        {"clear_crop", QStringLiteral("トリミングを解除"), {}, {}, [this] { clear_selected_crop(); }},
        {"cancel", QStringLiteral("キャンセル"), key(Qt::Key_Escape), {}, [this] { cancel_drag(); }},
        {"preview", QStringLiteral("プレビュー"), key(Qt::Key_Return, Qt::Key_Enter), {}, [this] { open_preview(); }},
    });
    struct Arrow {
        const char* name;
        Qt::Key key;
        int across;  // positions moved: 1 along a row, or a whole row
        int sign;
    };
    for (const Arrow& a : {Arrow{"left", Qt::Key_Left, 0, -1}, Arrow{"right", Qt::Key_Right, 0, 1},
                           Arrow{"up", Qt::Key_Up, 1, -1}, Arrow{"down", Qt::Key_Down, 1, 1}}) {
        // Worked out at each key press, because the number of columns follows the window's width.
        // With 5 columns, up moves by -5 and left by -1. The arrow is copied, as the loop's list
        // is gone by then.
        const auto delta = [this, a] { return a.sign * (a.across ? grid_.cols : 1); };
        const QString name = QString::fromLatin1(a.name);
        // Each key gets a pair of commands: the plain one moves the cursor, the one with Shift and
        // the suffix _extend stretches the selection.
        commands_.add({{name, {}, key(a.key), {}, [this, delta] { move_cursor(delta(), false); }},
                       {name + "_extend", {}, key(Qt::SHIFT | a.key), {}, [this, delta] { move_cursor(delta(), true); }}});
    }
    // As in a file manager's grid: the first and last page, and a screenful
    // of rows up or down, moving the cursor and the selection with it.
    const auto rows_shown = [this] { return std::max(1, canvas->viewport()->height() / grid_.metrics.cell_h); };
    // `to` makes the move and gives the cursor's new position, or nothing, in which case
    // show_cursor leaves the view alone.
    const auto jump = [this, key](const char* name, Qt::Key k, std::function<std::optional<int>(bool)> to) {
        commands_.add({{QString::fromLatin1(name), {}, key(k), {}, [this, to] { show_cursor(to(false)); }},
                       {QString::fromLatin1(name) + "_extend", {}, key(Qt::SHIFT | k), {}, [this, to] { show_cursor(to(true)); }}});
    };
    jump("first", Qt::Key_Home, [this](bool extend) { return seq_.move_cursor_to(0, extend); });
    jump("last", Qt::Key_End, [this](bool extend) { return seq_.move_cursor_to(seq_.size() - 1, extend); });
    jump("page_up", Qt::Key_PageUp, [this, rows_shown](bool extend) { return seq_.move_cursor(-rows_shown() * grid_.cols, extend); });
    jump("page_down", Qt::Key_PageDown,
         [this, rows_shown](bool extend) { return seq_.move_cursor(rows_shown() * grid_.cols, extend); });
    const auto menu_of = [this](QPushButton* button, const QStringList& names) {
        // The button is the parent because setMenu does not take ownership.
        auto* menu = new QMenu(button);
        commands_.fill(menu, names);
        button->setMenu(menu);
    };
    menu_of(btn_order, {"interleave", "reverse", "add_pictures", "add_pictures_a4", "split"});
    menu_of(btn_choose, {"select_odd", "select_even", "select_file", "select_range"});
    // Nothing has been done yet; from the first relayout on, the state follows the sequence.
    command("undo")->setEnabled(false);
    command("redo")->setEnabled(false);
}

QAction* PageEditTab::command(const QString& name) const {
    return commands_.action(name);
}

QString PageEditTab::status_text() const {
    return status_->text();
}

// Looked up by the entry's key and not by its position, so a picture stays with its page when the
// order changes. The index must be that of a page: at() throws otherwise.
const QImage* PageEditTab::thumbnail(int index) const {
    return grid_.thumbs.image(seq_.pages().at(static_cast<size_t>(index)));
}

bool PageEditTab::thumbnail_failed(int index) const {
    return grid_.thumbs.has_failed(seq_.pages().at(static_cast<size_t>(index)));
}

bool PageEditTab::thumbnails_pending() const {
    return !renderer_->idle();
}

int PageEditTab::thumbnail_renders() const {
    return renderer_->renders_started();
}

void PageEditTab::open_pdfs() {
    const QStringList chosen =
        dialogs().open_files(nullptr, QStringLiteral("PDFを選択"), {{QStringLiteral("PDF"), QStringLiteral("*.pdf")}}, {});
    // An empty list means that the dialog was cancelled.
    if (!chosen.isEmpty()) add_pdfs(chosen);
}

// --- undo ---

void PageEditTab::undo() {
    // A press remembers a position, which may belong to another page once the step is undone.
    cancel_drag();
    seq_.undo();
    relayout();
}

void PageEditTab::redo() {
    cancel_drag();
    seq_.redo();
    relayout();
}

// --- page commands ---

// False, having said what to select, when nothing is selected.
bool PageEditTab::has_selection(const QString& title, const QString& verb) const {
    if (!seq_.selected().empty()) return true;
    dialogs().show_info(nullptr, title, QStringLiteral("%1ページを選択してください。").arg(verb));
    return false;
}

// Degrees count clockwise: 90 turns right, -90 left.
void PageEditTab::rotate(int deg) {
    if (!has_selection(QStringLiteral("回転"), QStringLiteral("回転する"))) return;
    seq_.rotate_selected(deg);
    relayout();
}

void PageEditTab::delete_selected() {
    if (!has_selection(QStringLiteral("削除"), QStringLiteral("削除する"))) return;
    seq_.delete_selected();
    relayout();
}

// Each selected page gets its copy right behind it; the copies end selected.
void PageEditTab::duplicate_selected() {
    if (!has_selection(QStringLiteral("複製"), QStringLiteral("複製する"))) return;
    seq_.duplicate_selected();
    relayout();
}

// A blank page behind the selection (or at the end), as large as the page
// before it as shown; it becomes the selection.
void PageEditTab::insert_blank() {
    // Needed for what follows: without pages there is no neighbour to take the size from.
    if (seq_.empty()) {
        dialogs().show_info(nullptr, QStringLiteral("白紙を挿入"), QStringLiteral("先にPDFを開いてください。"));
        return;
    }
    // With at least one page this is 1 or more, so at - 1 is a page.
    const int at = seq_.insertion_point();
    // Refers into the page list and is used only up to the insertion, which may move the entries.
    const PageEntry& neighbour = seq_.pages()[static_cast<size_t>(at - 1)];
    // A cropped neighbour shows only its crop, so that counts and not the size of its whole page.
    QSizeF size = neighbour.crop ? QSizeF(neighbour.crop->width(), neighbour.crop->height()) : file_shown_size(at - 1);
    // Neither size includes the entry's own turn. A page of 595 x 842 turned by 90 shows as 842 x
    // 595; a half turn changes nothing.
    if (neighbour.rot % 180) size.transpose();
    // A blank is a source of its own, with no path, no file and one page.
    const int src = seq_.add_source({QString(), SourceFile{nullptr, size}, 1});
    // Noted at once, so that file_shown_size knows the blank's size without an answer from the
    // workers.
    grid_.thumbs.page_sizes[src] = {size};
    seq_.insert_one(at, PageEntry{.src = src});
    relayout();
}

void PageEditTab::extract() {
    if (!has_selection(QStringLiteral("抽出"), QStringLiteral("抽出する"))) return;
    std::vector<PageEntry> chosen;
    // The written order is that of the grid, whatever order the pages were clicked in.
    for (const int i : seq_.selected()) chosen.push_back(seq_.pages()[static_cast<size_t>(i)]);  // ascending
    // Counted before the list is moved into write_out. Three pages give a name ending in
    // "_抽出3p.pdf".
    const QString count = QString::number(chosen.size());
    write_out(std::move(chosen), QStringLiteral("_抽出%1p.pdf").arg(count), QStringLiteral("%1 ページを抽出しました:\n%2"));
}

void PageEditTab::save_all() {
    if (seq_.empty()) {
        dialogs().show_warning(nullptr, QStringLiteral("確認"), QStringLiteral("ページがありません。"));
        return;
    }
    // write_out gets a copy of the page list, so the sequence keeps its own.
    write_out(seq_.pages(), QStringLiteral("_編集済.pdf"), QStringLiteral("%1 ページを書き出しました:\n%2"));
}

void PageEditTab::print_all() {
    if (seq_.empty()) {
        dialogs().show_warning(nullptr, QStringLiteral("確認"), QStringLiteral("ページがありません。"));
        return;
    }
    cancel_drag();
    // Lasts to the end of the function, and so covers the whole printing.
    const WhileBusy busy(this);
    PageExport(seq_.sources()).print_with_report(seq_.pages());
}

// The tab takes no command while its pages are being written: the window
// stays live, but nothing changes under the write.
void PageEditTab::write_out(std::vector<PageEntry> entries, const QString& name_tail, const QString& done_text) {
    cancel_drag();
    const WhileBusy busy(this);
    PageExport(seq_.sources()).write_with_report(std::move(entries), name_tail, done_text);
}

namespace {

// JPEG, PNG and TIFF files become pages of their own.
bool is_picture(const QString& path) {
    static const QStringList picture_suffixes{"jpg", "jpeg", "png", "tif", "tiff"};
    // Only the last suffix counts, in any case: "scan.01.TIF" gives "tif".
    return picture_suffixes.contains(QFileInfo(path).suffix().toLower());
}

}  // namespace

// Keeps the PDFs and pictures in the order they were dropped and passes over other files without a
// message.
void PageEditTab::handle_drop(const QStringList& paths) {
    QStringList taken;
    for (const QString& path : paths) {
        if (has_pdf_extension(path) || is_picture(path)) taken << path;
    }
    if (!taken.isEmpty()) add_pdfs(taken);
}

void PageEditTab::add_pictures(bool fit_a4) {
    const QStringList chosen = dialogs().open_files(
        nullptr, QStringLiteral("画像を選択"), {{QStringLiteral("画像"), QStringLiteral("*.jpg *.jpeg *.png *.tif *.tiff")}}, {});
    if (!chosen.isEmpty()) add_pdfs(chosen, fit_a4);
}

namespace {

// What opening a file on a worker found.
struct Opening {
    // Shared with the SourceFile that add_pdfs makes, so the sequence goes on with the same pinned
    // file that was opened here.
    std::shared_ptr<const PinnedFile> file;
    int pages = 0;
    bool without_resolution = false;  // a picture taken as 72 dpi
    QString problem = {};             // why it does not open
};

// Opening only reads a file's structure: little is worth keeping.
constexpr std::size_t OPENING_STORE = 16 * pdf::MB;

// Each file opened on a worker, so that a large or damaged one never
// stalls the window; the window's thread only learns its page count.
std::vector<Opening> open_files(const QStringList& paths, bool fit_a4) {
    std::vector<Opening> openings;
    // The files are pinned here on the calling thread, before the worker starts to open them.
    for (const QString& path : paths) openings.push_back({std::make_shared<PinnedFile>(path)});
    return wait_off_window<std::vector<Opening>>(
        [&] {
            // The worker fills a copy and returns it, so the two threads never write to the same
            // list.
            std::vector<Opening> found = openings;
            for (size_t i = 0; i < found.size(); ++i) {
                Opening& o = found[i];
                // Caught for each file, so one that does not open leaves its reason and 0 pages
                // while the others go on.
                try {
                    const QString at = o.file->reopen_path();
                    // The document lives only for this statement; the page count is all that is
                    // kept of it.
                    o.pages = (is_picture(paths[qsizetype(i)]) ? pdf::Document::picture(at, fit_a4, &o.without_resolution)
                                                                : pdf::Document::open(at))
                                  .page_count();
                } catch (const pdf::PdfError& e) {
                    o.problem = QString::fromUtf8(e.what());
                }
            }
            return found;
        },
        OPENING_STORE);
}

}  // namespace

// New pages go behind the selection (at the end when nothing is
// selected), in the order given, and become the selection.
void PageEditTab::add_pdfs(const QStringList& paths, bool fit_a4) {
    const WhileBusy busy(this);
    const std::vector<Opening> openings = open_files(paths, fit_a4);
    QStringList at_72_dpi;
    std::vector<PageEntry> added;
    // openings and paths run in step: entry i is what became of path i.
    for (size_t i = 0; i < openings.size(); ++i) {
        const Opening& o = openings[i];
        const QString& path = paths[qsizetype(i)];
        // A file that failed is reported and left out; the rest are still added.
        if (!o.problem.isEmpty()) {
            warn_with_details(nullptr, QStringLiteral("Kakiro"), QStringLiteral("開けませんでした:\n%1\n%2").arg(path, o.problem));
            continue;
        }
        // Only pictures that keep their own size are named; for those fitted to A4 the resolution
        // is not reported.
        if (o.without_resolution && !fit_a4) at_72_dpi << QFileInfo(path).fileName();
        const int src = seq_.add_source({path, SourceFile{o.file, {}, is_picture(path), fit_a4}, o.pages});
        // One entry a page: a file of 3 pages gives pno 0, 1 and 2 with the same src.
        for (int pno = 0; pno < o.pages; ++pno) added.push_back({.src = src, .pno = pno});
    }
    // When nothing opened, the pages and the selection stay as they are.
    if (added.empty()) return;
    seq_.insert(seq_.insertion_point(), added);
    relayout();
    // Has to come after relayout, which writes its own status text and would replace this one.
    if (!at_72_dpi.isEmpty())
        status_->setText(QStringLiteral("解像度のない画像は 72 dpi（1 ピクセル = 1 ポイント）として加えました: %1")
                             .arg(at_72_dpi.join(QStringLiteral("、"))));
}

void PageEditTab::clear() {
    if (seq_.empty()) return;
    if (!dialogs().ask_yes_no(nullptr, QStringLiteral("確認"), QStringLiteral("開いているファイルをすべて閉じますか？ページの並べ替えや回転は失われます。")))
        return;
    seq_.reset();  // the files closed, and the steps that refer to them
    // Pictures, page sizes and failure marks belong to the closed files, so all go together.
    grid_.thumbs = {};
    // Files opened from now on get their one warning again.
    warned_.clear();
    // Jobs still with the workers carry the old number, so their results are dropped instead of
    // reaching the pages opened next.
    ++generation_;
    relayout();
}

// Fronts and backs of a duplex scan, as one file or two, put in page order.
void PageEditTab::interleave() {
    if (seq_.empty()) {
        dialogs().show_info(nullptr, QStringLiteral("両面を統合"), QStringLiteral("先にPDFを開いてください。"));
        return;
    }
    // Asked before the question below, so nobody has to answer it for pages that cannot be
    // interleaved.
    if (const std::optional<QString> refusal = seq_.interleave_refusal()) {
        dialogs().show_warning(nullptr, QStringLiteral("両面を統合"), *refusal);
        return;
    }
    // Three answers: yes for backs scanned last first, no for backs in order, nothing for cancel.
    // Fronts 1, 3, 5 and backs 6, 4, 2 need yes to become 1 to 6.
    const std::optional<bool> reversed_backs = dialogs().ask_yes_no_cancel(
        this, QStringLiteral("両面を統合"),
        QStringLiteral("表面（1 つ目のファイル、または前半）と裏面（2 つ目、または後半）を交互に並べます。\n"
                       "裏面はスキャンした逆順（最後の裏面が先頭）ですか?\n「いいえ」で裏面を今の順のまま使います。"));
    if (!reversed_backs) return;
    if (const std::optional<QString> refusal = seq_.interleave(*reversed_backs)) {
        dialogs().show_warning(nullptr, QStringLiteral("両面を統合"), *refusal);
        return;
    }
    relayout();
}

void PageEditTab::reverse_order() {
    seq_.reverse();
    relayout();
}

// Replaces the selection for the menu's choices. relayout follows because the status line shows
// the count and clear_crop depends on what is selected.
void PageEditTab::choose(const std::set<int>& positions) {
    seq_.choose(positions);
    relayout();
}

// The pages a typed range names ("3-7, 10", counted from 1).
void PageEditTab::choose_range() {
    if (seq_.empty()) return;
    const std::optional<QString> typed =
        dialogs().ask_text(this, QStringLiteral("ページ範囲を選択"), QStringLiteral("ページ（例: 3-7, 10）:"), {});
    if (!typed) return;
    try {
        // Text that is not a range throws DataError, caught below, before the selection has
        // changed.
        const merge::RowSelection range = merge::RowSelection::parse(as_typed_number(*typed));
        std::set<int> positions;
        for (int i = 0; i < seq_.size(); ++i) {
            // The range counts from 1, positions from 0: "3-7, 10" selects positions 2 to 6 and 9.
            if (range.contains(i + 1)) positions.insert(i);
        }
        choose(positions);
        // Pages past the end are left out and mentioned afterwards: "3-12" among 10 pages selects
        // 3 to 10.
        if (range.last() > seq_.size())
            dialogs().show_info(nullptr, QStringLiteral("ページ範囲を選択"),
                                QStringLiteral("%1 ページまでしかないため、%1 ページ目までを選びました: %2").arg(seq_.size()).arg(*typed));
    } catch (const merge::DataError&) {
        dialogs().show_warning(nullptr, QStringLiteral("ページ範囲を選択"),
                               QStringLiteral("ページ範囲の書き方が正しくありません（例: 3-7, 10）: %1").arg(*typed));
    }
}

// The selection moved behind page N (0: to the start), as a drag there would.
void PageEditTab::move_after_page() {
    if (seq_.selected().empty()) return;
    const std::optional<QString> typed = dialogs().ask_text(
        this, QStringLiteral("移動"), QStringLiteral("何ページ目の後ろへ移動しますか（0 で先頭）:"), {});
    if (!typed) return;
    bool ok = false;
    // Page N counted from 1 sits at position N - 1, so the gap behind it is insertion position N.
    // Typing 3 moves the selection to position 3, and 0 means before the first page.
    const int after = as_typed_number(*typed).toInt(&ok);
    // toInt gives 0 for text that is no number, which would pass for "to the start", so ok is
    // checked too.
    if (!ok || after < 0 || after > seq_.size()) {
        dialogs().show_warning(nullptr, QStringLiteral("移動"),
                               QStringLiteral("0 から %1 までの数を入れてください: %2").arg(seq_.size()).arg(*typed));
        return;
    }
    reorder_to(after);
}

QString PageEditTab::page_tooltip(int index) const {
    const PageEntry& page = seq_.pages().at(size_t(index));
    const Source& source = seq_.source_of(page);
    const QString file = source.is_blank() ? QStringLiteral("白紙") : QFileInfo(source.path).fileName();
    // The number is the page's place in its own file, counted from 1, and not its place in the
    // grid.
    return QStringLiteral("%1 の %2 ページ目").arg(file).arg(page.pno + 1);
}

// Every N pages, one page a file (N = 1), or, left empty, before each
// selected page.
void PageEditTab::split() {
    if (seq_.empty()) {
        dialogs().show_warning(nullptr, QStringLiteral("分割して保存"), QStringLiteral("ページがありません。"));
        return;
    }
    const std::optional<QString> typed = dialogs().ask_text(
        this, QStringLiteral("分割して保存"),
        QStringLiteral("何ページごとに分けますか（1 で 1 ページずつ。空欄で、選択したページの前で区切る）:"), QStringLiteral("1"));
    if (!typed) return;
    // Starts true because an empty text never reaches toInt.
    bool ok = true;
    const QString number = as_typed_number(*typed);
    // Empty becomes 0, which stands for cutting before the selected pages and therefore needs a
    // selection. A 4 cuts after every fourth page.
    const int every = number.isEmpty() ? 0 : number.toInt(&ok);
    if (!ok || every < 0 || (every == 0 && seq_.selected().empty())) {
        dialogs().show_warning(nullptr, QStringLiteral("分割して保存"),
                               QStringLiteral("1 以上の数を入れるか、空欄にして区切りのページを選んでください。"));
        return;
    }
    cancel_drag();
    const WhileBusy busy(this);
    PageExport(seq_.sources()).split_with_report(split_groups(seq_.pages(), every, seq_.selected()));
}

QString PageEditTab::page_caption(int index) const {
    const PageEntry& page = seq_.pages().at(size_t(index));
    const Source& source = seq_.source_of(page);
    // Goes by the page's number in its file, so the name travels with that page wherever it is
    // moved.
    return page.pno == 0 && !source.is_blank() ? QFileInfo(source.path).fileName() : QString();
}

QMenu* PageEditTab::page_menu(std::optional<int> index) {
    if (!index) return nullptr;
    // A right click on an unselected page selects it alone, so the commands act on the page
    // clicked. On a selected page the whole selection stays.
    if (!seq_.selected().count(*index)) choose({*index});
    // The last menu is still a child of the tab, as popup did not wait for it. It is found by name
    // and removed here; deleting null the first time does nothing.
    delete findChild<QMenu*>(QStringLiteral("page_menu"));
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("page_menu"));
    commands_.fill(menu, {"rotate_right", "rotate_left", "rotate_180", "clear_crop", "", "to_start", "to_end", "move_after",
                          "reverse", "", "duplicate", "extract", "delete"});
    return menu;
}

// The pages of the file of the page under the cursor (or of the first selected).
void PageEditTab::choose_file() {
    if (seq_.empty()) return;
    // The first selected page decides. Only without a selection does the cursor count, held within
    // the pages, and position 0 when there is no cursor.
    const int at = seq_.selected().empty() ? std::clamp(seq_.cursor().value_or(0), 0, seq_.size() - 1)
                                           : *seq_.selected().begin();
    choose(positions_of_source(seq_.pages(), seq_.pages()[size_t(at)].src));
}

void PageEditTab::select_all() {
    seq_.select_all();
    relayout();
}

// Packs what a render needs: the entry, its source file and the box. The generation lets the
// receiver tell a result that has outlived its files.
PagePictureJob PageEditTab::picture_job(int index, QSize box) const {
    const PageEntry& p = seq_.pages().at(static_cast<size_t>(index));
    return {p, seq_.source_of(p).copy, box, generation_};
}

QString PageEditTab::render_problem(int index, const QString& reason) const {
    const PageEntry& p = seq_.pages().at(static_cast<size_t>(index));
    return page_problem_text(seq_.source_of(p).path, p.pno + 1, reason);
}

void PageEditTab::rotate_entry(int index, int deg) {
    seq_.rotate_entry(index, deg);
    relayout();
}

// From the sizes the thumbnail workers read; A4 until they come, or for a
// page that cannot be read.
QSizeF PageEditTab::file_shown_size(int index) const {
    const PageEntry& p = seq_.pages().at(size_t(index));
    const auto sizes = grid_.thumbs.page_sizes.find(p.src);
    // Also covers a page beyond the sizes received for its source.
    if (sizes == grid_.thumbs.page_sizes.end() || p.pno >= int(sizes->second.size())) return A4;
    const QSizeF size = sizes->second[size_t(p.pno)];
    // shown_page_sizes gives an empty size for a page that cannot be loaded.
    return size.isEmpty() ? A4 : size;
}

void PageEditTab::crop_entries(int index, const pdf::Rect& crop) {
    // Sizes go in as a function, so the sequence can ask for the size of whichever page it crops.
    seq_.crop(index, crop, [this](int i) { return file_shown_size(i); });
    relayout();
}

void PageEditTab::clear_crop(int index) {
    seq_.clear_crop(index);
    relayout();
}

void PageEditTab::clear_selected_crop() {
    if (!has_selection(QStringLiteral("トリミングを解除"), QStringLiteral("トリミングを解除する"))) return;
    clear_crop(*seq_.selected().begin());
}

// --- thumbnails ---

// Asks the workers for the thumbnails around the view not made yet, those
// in view first, unpacks those in view made before, and lets go of images
// far out of view.
void PageEditTab::schedule_thumbnails() {
    const auto [first, last] = canvas->visible_range();
    const int count = seq_.size();
    const int kept = thumbnails_kept(grid_.metrics);
    const std::vector<int> order = thumbnail_order(first, last, count, kept);
    const QSize box(grid_.metrics.thumb_w, grid_.metrics.thumb_h);
    // Collects the keys around the view. It keeps pages with the same key down to one job and
    // later tells trim what to keep.
    std::set<ThumbnailKey> near;
    std::vector<ThumbnailJob> jobs;
    for (const int i : order) {
        const PageEntry& p = seq_.pages()[static_cast<size_t>(i)];
        const ThumbnailKey& key = p;
        // The key is noted even if it failed before, but a failed page is not asked for again.
        if (!near.insert(key).second || grid_.thumbs.failed.count(key)) continue;
        // The flag is true only for pages in view, the ones whose picture must be ready to draw.
        if (grid_.thumbs.has(key, i >= first && i <= last)) continue;
        jobs.push_back({key, seq_.source_of(p).copy, box, generation_});
    }
    renderer_->want(std::move(jobs));
    // Only after the loop, when near is complete; with half the keys, pictures still needed would
    // count as far away.
    grid_.thumbs.trim(near, kept, PACKED_THUMBNAILS);
}

void PageEditTab::take_thumbnail(const ThumbnailResult& r) {
    // Drops results for closed files and those made for another thumbnail size. A zoom changes the
    // box but not generation_, so both are compared.
    if (r.job.generation != generation_ || r.job.box != QSize(grid_.metrics.thumb_w, grid_.metrics.thumb_h)) return;
    const ThumbnailKey& key = r.job.entry;
    if (r.image.isNull()) {
        // Marked as failed, so that scrolling past the page does not start the same render again.
        grid_.thumbs.failed.insert(key);
        // One warning per file: the other pages still show.
        if (warned_.insert(key.src).second)
            dialogs().show_warning(nullptr, QStringLiteral("Kakiro"),
                                   page_problem_text(seq_.source_of(key).path, key.pno + 1, r.problem));
    } else {
        grid_.thumbs.take(key, r.image, r.packed);
    }
    canvas->viewport()->update();
}

void PageEditTab::take_page_sizes(quint64 generation, int src, const std::vector<QSizeF>& sizes) {
    // No check of the box here, since page sizes do not depend on the zoom.
    if (generation != generation_) return;
    grid_.thumbs.page_sizes[src] = sizes;
    canvas->viewport()->update();
}

void PageEditTab::zoom_thumbnails(int step) {
    step = std::clamp(step, 0, ZOOM_STEPS - 1);
    // At either end of the range the clamped step is the current one, and the pictures already
    // made are kept.
    if (step == zoom_step_) return;
    zoom_step_ = step;
    grid_.metrics = metrics_for_zoom(step);
    // They were drawn for the old cell size. relayout then asks for new ones, and take_thumbnail
    // refuses late ones of the old size.
    grid_.thumbs.drop_pictures();
    relayout();
}

// Brings everything shown into line with seq_ and grid_, and has to follow each change to the
// order, the selection or the metrics. It changes no page itself.
void PageEditTab::relayout() {
    // An insertion position refers to the old order and means nothing after a change.
    grid_.marker.reset();
    command("undo")->setEnabled(seq_.can_undo());
    command("redo")->setEnabled(seq_.can_redo());
    const auto cropped = [this](int i) { return seq_.pages().at(size_t(i)).crop.has_value(); };
    // One cropped page in the selection is enough.
    command(QStringLiteral("clear_crop"))->setEnabled(std::any_of(seq_.selected().begin(), seq_.selected().end(), cropped));
    if (seq_.empty()) {
        status_->setText(IDLE_TEXT);
        canvas->refresh();
        // Runs for an empty grid too, so the renderer is handed an empty list of jobs.
        schedule_thumbnails();
        follow_previews();
        return;
    }
    // Set before the canvas refreshes, since the number of rows and so the scroll range depend on
    // it.
    grid_.cols = columns_for_width(canvas->viewport()->width(), grid_.metrics);
    // Each inserted blank is a source as well, but not a file to the user: two PDFs and a blank
    // count as 2.
    const auto files = std::count_if(seq_.sources().begin(), seq_.sources().end(), [](const Source& s) { return !s.is_blank(); });
    status_->setText(QStringLiteral("%1 ページ / %2 ファイル\u3000選択 %3\u3000（クリック選択・Ctrl/Shiftで複数・ドラッグで並べ替え）")
                         .arg(seq_.size())
                         .arg(files)
                         .arg(seq_.selected().size()));
    canvas->refresh();
    // After the refresh, because the choice of thumbnails starts from the range the canvas shows
    // now.
    schedule_thumbnails();
    follow_previews();
}

// An open preview keeps showing its own page, wherever it went.
void PageEditTab::follow_previews() {
    // Previews are found as children of the tab, so no list of open ones has to be kept.
    for (PagePreview* preview : findChildren<PagePreview*>()) preview->follow();
}

// --- pointer and keys ---

void PageEditTab::on_press(QPointF at, Qt::KeyboardModifiers modifiers) {
    const std::optional<int> i = hit(at.x(), at.y(), grid_.cols, seq_.size(), grid_.metrics);
    // Kept even when no page was hit: on_motion then ignores it, so a drag can only start on a
    // page.
    press_ = Press{at, i, false, false};
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    if (!i) {
        // With Ctrl or Shift held, a click that just misses a page does not lose the selection
        // built so far.
        if (ctrl || shift) return;
        seq_.clear_selection();
    } else {
        // A press on a page of a larger selection may begin a drag of all of it. Whether to reduce
        // the selection to this page is therefore noted here and settled at release.
        press_->collapse = seq_.click(*i, ctrl, shift);
    }
    relayout();
}

void PageEditTab::on_motion(QPointF at) {
    if (!press_ || !press_->idx) return;
    if (!press_->drag) {
        const QPointF moved = at - press_->at;
        // Reaching the threshold along either axis starts the drag; less than that along both is
        // still a click.
        if (std::abs(moved.x()) < DRAG_THRESHOLD && std::abs(moved.y()) < DRAG_THRESHOLD) return;
        // Stays set for the rest of the press, so moving back to the start does not turn the drag
        // into a click.
        press_->drag = true;
        canvas->set_dragging(true);
    }
    grid_.marker = insert_index(at.x(), at.y(), grid_.cols, seq_.size(), grid_.metrics);
    // Only a repaint: relayout would clear the marker just set.
    canvas->viewport()->update();
}

void PageEditTab::on_release(QPointF at, bool inside) {
    if (!press_) return;
    // A copy, because cancel_drag clears press_ while the outcome still has to be decided from it.
    const Press press = *press_;
    cancel_drag();
    // A drag let go outside the grid drops nothing.
    if (press.drag && inside && !seq_.selected().empty()) {
        // Computed with the same call as the marker, so the pages land where the marker is drawn
        // for this point.
        reorder_to(insert_index(at.x(), at.y(), grid_.cols, seq_.size(), grid_.metrics));
    } else if (press.collapse && !press.drag) {
        // idx has a value here: collapse is only set by on_press after a page was hit.
        seq_.collapse_to(*press.idx);
        relayout();
    }
}

// Ends a press or drag in progress without dropping anything.
void PageEditTab::cancel_drag() {
    press_.reset();
    canvas->set_dragging(false);
    // Without a marker nothing drawn has changed, so the repaint is spared.
    if (!grid_.marker) return;
    grid_.marker.reset();
    canvas->viewport()->update();
}

void PageEditTab::on_double(QPointF at) {
    const std::optional<int> i = hit(at.x(), at.y(), grid_.cols, seq_.size(), grid_.metrics);
    if (!i) return;
    // Ends a press still held, so that moving the pointer once the preview is open does not start
    // a drag.
    cancel_drag();
    PagePreview::open(this, *i);
}

void PageEditTab::on_resize(int width) {
    // A new width matters only when another number of columns fits; otherwise the cells stay where
    // they are.
    if (columns_for_width(width, grid_.metrics) != grid_.cols) relayout();
}

// `ins` is a gap between pages: 0 lies before the first and size() behind the last.
void PageEditTab::reorder_to(int ins) {
    seq_.reorder_to(ins);
    relayout();
}

void PageEditTab::move_cursor(int delta, bool extend) {
    show_cursor(seq_.move_cursor(delta, extend));
}

void PageEditTab::show_cursor(std::optional<int> at) {
    if (!at) return;
    // Scrolled first, so that relayout asks for the thumbnails of the new view and not of the old
    // one.
    canvas->ensure_visible(*at);
    relayout();
}

void PageEditTab::open_preview() {
    // Does nothing when the sequence has no page in focus, as when it is empty.
    if (const std::optional<int> index = seq_.focus()) PagePreview::open(this, *index);
}

}  // namespace kakiro
