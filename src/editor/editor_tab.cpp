#include "editor/editor_tab.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "editor/editor_canvas.h"
#include "editor/editor_toolbar.h"
#include "editor/field_panel.h"
#include "engine/paths.h"
#include "engine/stores/stamp_library.h"
#include "shell/column_layout.h"
#include "shell/dialogs.h"
#include "shell/stamp_registration.h"

namespace kakiro {
namespace {

constexpr double MIN_ZOOM_FACTOR = 0.25;
constexpr double MAX_ZOOM_FACTOR = 5.0;
constexpr double WHEEL_RATIO = 1.1;
constexpr int MIN_SEAL_LIMIT = 64;


// The zoom label: the whole percent, cut; the small allowance keeps a
// factor such as 0.8 x 1.25 from showing 99%.
QString percent_text(double factor) {
    return QStringLiteral("%1%").arg(static_cast<int>(std::floor(factor * 100 + 1e-9)));
}

}  // namespace

EditorTab::EditorTab(QWidget* master)
    : QWidget(master), icons_(load_icons()), scene_(new QGraphicsScene(this)), overlay_(scene_) {
    // The overlay is rebuilt wholesale after every change; keeping a BSP
    // index of items that live one redraw long costs more than it saves.
    scene_->setItemIndexMethod(QGraphicsScene::NoIndex);
    build_layout();
    connect_controls();
    refresh_list();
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
    body->addWidget(canvas, 1);
    body->addWidget(panel);
    column->addLayout(body, 1);
}

void EditorTab::connect_controls() {
    connect(toolbar->btn_open, &QPushButton::clicked, this, [this] { open_pdf(); });
    connect(toolbar->btn_prev, &QPushButton::clicked, this, [this] { change_page(-1); });
    connect(toolbar->btn_next, &QPushButton::clicked, this, [this] { change_page(1); });
    connect(toolbar->btn_zoom_out, &QPushButton::clicked, this, [this] { zoom_by(0.8); });
    connect(toolbar->btn_zoom_in, &QPushButton::clicked, this, [this] { zoom_by(1.25); });
    connect(toolbar->btn_fit, &QPushButton::clicked, this, [this] { zoom_reset(); });
    connect(toolbar->btn_register, &QPushButton::clicked, this, [this] { register_stamp(); });
    connect(toolbar->name_entry, &QLineEdit::textChanged, this,
            [this](const QString& text) { model_.template_name = text; });
    connect(canvas, &EditorCanvas::wheel_zoom, this, [this](bool away) { on_wheel_zoom(away); });
    connect(canvas, &EditorCanvas::wheel_scroll, this, [this](bool away) { on_wheel_scroll(away); });
    connect(panel->flist, &QListWidget::itemSelectionChanged, this, [this] { on_list_selection(); });
    connect_editing();
    connect_arranging();
    connect_files();
}

void EditorTab::replace_fields(const Json& fields) {
    model_.fields = fields.is_array() ? fields : Json::array();
    refresh_list();
}

}  // namespace kakiro

namespace kakiro {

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

// The new sample is opened and its first page rendered before the old one
// is closed, so a file that fails leaves the editor as it was.
void EditorTab::load_pdf(const QString& path) {
    try {
        pdf::Document doc = pdf::Document::open(path);
        // Checked before anything of the old sample is let go.
        if (doc.page_count() == 0) throw pdf::PdfError("ページがありません");
        const PageImage first = make_page_image(doc, 0);
        doc_ = std::move(doc);
        pdf_path_ = path;
        previews_.set_document(&*doc_);
        model_.page_index = 0;
        show_page_image(first);
    } catch (const pdf::PdfError& e) {
        warn_page_problem(path, QString::fromUtf8(e.what()));
    }
}

void EditorTab::warn_page_problem(const QString& path, const QString& reason) {
    dialogs().show_warning(this, QStringLiteral("確認"), QStringLiteral("開けませんでした: %1\n%2").arg(path, reason));
}

void EditorTab::change_page(int delta) {
    if (!doc_) return;
    const int next = model_.page_index + delta;
    if (next < 0 || next >= doc_->page_count()) return;
    show_page(next);
}

void EditorTab::render() {
    if (doc_) show_page(model_.page_index);
}

// A page that cannot be rendered leaves the shown page as it was.
void EditorTab::show_page(int index) {
    try {
        const PageImage page = make_page_image(*doc_, index);
        model_.page_index = index;
        show_page_image(page);
    } catch (const pdf::PdfError& e) {
        warn_page_problem(pdf_path_, QString::fromUtf8(e.what()));
    }
}

EditorTab::PageImage EditorTab::make_page_image(const pdf::Document& doc, int index) const {
    const pdf::Page page = doc.page(index);
    const pdf::Rect shown = page.rect();
    if (!(shown.width() > 0 && shown.height() > 0)) throw pdf::PdfError("ページの大きさが 0 です");
    const int available = std::max(canvas->viewport()->width(), MIN_FIT_WIDTH);
    const double zoom = available / shown.width() * zoom_factor_;
    // MuPDF rounds the pixmap outwards, so aim a little under the bound.
    const double scale = std::min(zoom, std::sqrt(0.99 * MAX_PAGE_PIXELS / (shown.width() * shown.height())));
    // Converted once, straight from MuPDF's pixels, to the screen's format:
    // the pixmap takes the result over, and each paint is a plain copy.
    QImage screen;
    page.render_rgb_to(scale, [&screen](const unsigned char* rows, int width, int height, int stride) {
        screen = QImage(rows, width, height, stride, QImage::Format_RGB888).convertToFormat(QImage::Format_RGB32);
    });
    return {QPixmap::fromImage(std::move(screen)), zoom, scale, PageView(page, zoom)};
}

void EditorTab::show_page_image(const PageImage& page) {
    clear_pick();  // a waiting record would point elsewhere on the new view
    delete photo_;
    photo_ = scene_->addPixmap(page.image);
    photo_->setZValue(0);
    photo_->setTransformationMode(Qt::SmoothTransformation);
    photo_->setScale(page.zoom / page.render_scale);
    scene_->setSceneRect(QRectF(QPointF(0, 0), photo_->sceneBoundingRect().size()));
    view_ = page.view;
    toolbar->page_lbl->setText(QStringLiteral("ページ %1/%2").arg(model_.page_index + 1).arg(doc_->page_count()));
    toolbar->zoom_lbl->setText(percent_text(zoom_factor_));
    refresh_list();  // which redraws the overlay as its last step
}

void EditorTab::zoom_by(double ratio) {
    if (!doc_) return;
    zoom_factor_ = std::clamp(zoom_factor_ * ratio, MIN_ZOOM_FACTOR, MAX_ZOOM_FACTOR);
    render();
}

void EditorTab::zoom_reset() {
    zoom_factor_ = 1.0;
    render();
}

void EditorTab::on_wheel_zoom(bool away) {
    zoom_by(away ? WHEEL_RATIO : 1 / WHEEL_RATIO);
}

// One unit is a tenth of the visible height, as the toolkit scrolls by default.
void EditorTab::on_wheel_scroll(bool away) {
    if (!doc_) return;
    QScrollBar* bar = canvas->verticalScrollBar();
    const int unit = std::max(1, canvas->viewport()->height() / 10);
    bar->setValue(bar->value() + (away ? -unit : unit));
}

// ---- Overlay and list ------------------------------------------------

void EditorTab::redraw_fields() {
    const QSize visible = canvas->viewport()->size().expandedTo(QSize(MIN_SEAL_LIMIT, MIN_SEAL_LIMIT));
    overlay_.redraw(model_, view_, previews_, seals_, visible);
}

void EditorTab::refresh_list() {
    rebuild_list();
    redraw_fields();
}

void EditorTab::rebuild_list() {
    const QSignalBlocker quiet(panel->flist);
    panel->flist->clear();
    row_map_.clear();
    model_.selection.clear();
    for (const auto& [index, field] : model_.page_fields()) {
        panel->flist->addItem(list_row(*field, previews_.preview(*field)));
        row_map_.push_back(index);
    }
}

// The user changed the list's selection: the canvas shows it, and the size
// box the first selected field's size.
void EditorTab::on_list_selection() {
    model_.selection.clear();
    for (const QModelIndex& row : panel->flist->selectionModel()->selectedRows()) {
        if (row.row() < static_cast<int>(row_map_.size())) model_.selection.insert(row_map_[static_cast<size_t>(row.row())]);
    }
    redraw_fields();
    show_size_of_selection();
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

}  // namespace kakiro
