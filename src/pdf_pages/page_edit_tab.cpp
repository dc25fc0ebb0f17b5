#include "pdf_pages/page_edit_tab.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

#include "engine/paths.h"
#include "pdf_pages/page_export.h"
#include "pdf_pages/page_grid.h"
#include "pdf_pages/page_preview.h"
#include "pdf_pages/page_rendering.h"
#include "shell/colours.h"
#include "shell/column_layout.h"
#include "shell/dialogs.h"

namespace kakiro {
namespace {

const QString IDLE_TEXT = QStringLiteral("PDFを開く、またはウィンドウへドロップしてください。");
constexpr int DRAG_THRESHOLD = 6;

QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

PageEditTab::PageEditTab(QWidget* master) : QWidget(master) {
    build_layout();
}

void PageEditTab::build_layout() {
    QVBoxLayout* column = tight_column(this);
    QHBoxLayout* toolbar = padded_row(column, 6, 4);
    const auto button = [&](const QString& text, int gap) {
        auto* b = new QPushButton(text, this);
        toolbar->addSpacing(gap);
        toolbar->addWidget(b);
        toolbar->addSpacing(gap);
        return b;
    };
    btn_open = button(QStringLiteral("PDFを開く"), 0);
    btn_rotate_right = button(QStringLiteral("右90°回転"), 2);
    btn_rotate_left = button(QStringLiteral("左90°回転"), 0);
    btn_delete = button(QStringLiteral("削除"), 2);
    toolbar->addSpacing(6);
    toolbar->addWidget(separator(this));
    toolbar->addSpacing(6);
    btn_extract = button(QStringLiteral("選択を抽出"), 0);
    btn_save_all = button(QStringLiteral("並び順で保存"), 2);
    toolbar->addSpacing(6);
    toolbar->addWidget(separator(this));
    toolbar->addSpacing(6);
    btn_select_all = button(QStringLiteral("全選択"), 0);
    btn_clear = button(QStringLiteral("クリア"), 2);
    toolbar->addStretch(1);

    status_ = new QLabel(IDLE_TEXT, this);
    status_->setStyleSheet(colour::text_colour_style(colour::GRAY30));
    status_->setContentsMargins(8, 0, 8, 2);
    column->addWidget(status_);

    canvas = new PageCanvas(grid_, this);
    column->addWidget(canvas, 1);

    connect(btn_open, &QPushButton::clicked, this, [this] { open_pdfs(); });
    connect(btn_rotate_right, &QPushButton::clicked, this, [this] { rotate(90); });
    connect(btn_rotate_left, &QPushButton::clicked, this, [this] { rotate(-90); });
    connect(btn_delete, &QPushButton::clicked, this, [this] { delete_selected(); });
    connect(btn_extract, &QPushButton::clicked, this, [this] { extract(); });
    connect(btn_save_all, &QPushButton::clicked, this, [this] { save_all(); });
    connect(btn_select_all, &QPushButton::clicked, this, [this] { select_all(); });
    connect(btn_clear, &QPushButton::clicked, this, [this] { clear(); });
    connect(canvas, &PageCanvas::pressed, this, [this](QPointF at, Qt::KeyboardModifiers m) { on_press(at, m); });
    connect(canvas, &PageCanvas::dragged, this, [this](QPointF at) { on_motion(at); });
    connect(canvas, &PageCanvas::released, this, [this](QPointF at) { on_release(at); });
    connect(canvas, &PageCanvas::double_clicked, this, [this](QPointF at) { on_double(at); });
    connect(canvas, &PageCanvas::width_changed, this, [this](int width) { on_resize(width); });
}

QString PageEditTab::status_text() const {
    return status_->text();
}

void PageEditTab::open_pdfs() {
    const QStringList chosen =
        dialogs().open_files(nullptr, QStringLiteral("PDFを選択"), {{QStringLiteral("PDF"), QStringLiteral("*.pdf")}}, {});
    if (!chosen.isEmpty()) add_pdfs(chosen);
}

void PageEditTab::rotate(int deg) {
    if (grid_.selected.empty()) {
        dialogs().show_info(nullptr, QStringLiteral("回転"), QStringLiteral("回転するページを選択してください。"));
        return;
    }
    for (const int i : grid_.selected) grid_.pages[static_cast<size_t>(i)].turn(deg);
    relayout();
}

void PageEditTab::delete_selected() {
    if (grid_.selected.empty()) {
        dialogs().show_info(nullptr, QStringLiteral("削除"), QStringLiteral("削除するページを選択してください。"));
        return;
    }
    for (auto it = grid_.selected.rbegin(); it != grid_.selected.rend(); ++it)
        grid_.pages.erase(grid_.pages.begin() + *it);
    grid_.selected.clear();
    anchor_.reset();
    relayout();
}

void PageEditTab::extract() {
    if (grid_.selected.empty()) {
        dialogs().show_info(nullptr, QStringLiteral("抽出"), QStringLiteral("抽出するページを選択してください。"));
        return;
    }
    std::vector<PageEntry> chosen;
    for (const int i : grid_.selected) chosen.push_back(grid_.pages[static_cast<size_t>(i)]);  // ascending
    const QString count = QString::number(chosen.size());
    PageExport(sources_).write_with_report(chosen, QStringLiteral("_抽出%1p.pdf").arg(count), QStringLiteral("%1 ページを抽出しました:\n%2"));
}

void PageEditTab::save_all() {
    if (grid_.pages.empty()) {
        dialogs().show_warning(nullptr, QStringLiteral("確認"), QStringLiteral("ページがありません。"));
        return;
    }
    PageExport(sources_).write_with_report(grid_.pages, QStringLiteral("_編集済.pdf"), QStringLiteral("%1 ページを書き出しました:\n%2"));
}

void PageEditTab::handle_drop(const QStringList& paths) {
    const QStringList pdfs = pdf_paths(paths);
    if (!pdfs.isEmpty()) add_pdfs(pdfs);
}

void PageEditTab::add_pdfs(const QStringList& paths) {
    bool added = false;
    for (const QString& path : paths) {
        QString problem;
        try {
            pdf::Document doc = pdf::Document::open(path);
            const int count = doc.page_count();
            const int src = static_cast<int>(sources_.size());
            sources_.push_back({std::move(doc), path});
            for (int pno = 0; pno < count; ++pno) grid_.pages.push_back({src, pno, 0, {}, false});
            added = added || count > 0;
        } catch (const pdf::PdfError& e) {
            problem = QString::fromUtf8(e.what());
        }
        if (!problem.isEmpty())
            dialogs().show_warning(nullptr, QStringLiteral("Kakiro"),
                                   QStringLiteral("開けませんでした:\n%1\n%2").arg(path, problem));
    }
    if (added) relayout();
}

void PageEditTab::clear() {
    if (grid_.pages.empty()) return;
    if (!dialogs().ask_yes_no(nullptr, QStringLiteral("確認"), QStringLiteral("読み込んだページをすべて破棄しますか？")))
        return;
    for (Source& source : sources_) source.doc.close();
    sources_.clear();
    grid_.pages.clear();
    grid_.selected.clear();
    anchor_.reset();
    relayout();
}

void PageEditTab::select_all() {
    grid_.selected.clear();
    for (int i = 0; i < static_cast<int>(grid_.pages.size()); ++i) grid_.selected.insert(i);
    relayout();
}

QImage PageEditTab::render_entry(int index, int max_w, int max_h) const {
    const PageEntry& p = grid_.pages.at(static_cast<size_t>(index));
    return render_page(sources_.at(static_cast<size_t>(p.src)), p, max_w, max_h);
}

QString PageEditTab::render_problem(int index, const QString& reason) const {
    const PageEntry& p = grid_.pages.at(static_cast<size_t>(index));
    return render_problem_text(sources_.at(static_cast<size_t>(p.src)), p, reason);
}

void PageEditTab::rotate_entry(int index, int deg) {
    grid_.pages.at(static_cast<size_t>(index)).turn(deg);
    relayout();
}

// Renders what is missing. A page that cannot be rendered gets a
// placeholder, and its file one warning: the other pages still show.
void PageEditTab::make_thumbnails() {
    std::set<int> warned;
    QStringList warnings;
    for (PageEntry& p : grid_.pages) {
        if (!p.thumb.isNull() || p.thumb_failed) continue;
        try {
            p.thumb = QPixmap::fromImage(render_page(sources_[static_cast<size_t>(p.src)], p, THUMB_W, THUMB_H));
        } catch (const pdf::PdfError& e) {
            p.thumb_failed = true;
            if (warned.insert(p.src).second)
                warnings << render_problem_text(sources_[static_cast<size_t>(p.src)], p, QString::fromUtf8(e.what()));
        }
    }
    for (const QString& text : warnings) dialogs().show_warning(nullptr, QStringLiteral("Kakiro"), text);
}

void PageEditTab::relayout() {
    grid_.marker.reset();
    if (grid_.pages.empty()) {
        status_->setText(IDLE_TEXT);
        canvas->refresh();
        return;
    }
    grid_.cols = columns_for_width(canvas->viewport()->width());
    make_thumbnails();
    status_->setText(QStringLiteral("%1 ページ / %2 ファイル\u3000選択 %3\u3000（クリック選択・Ctrl/Shiftで複数・ドラッグで並べ替え）")
                         .arg(grid_.pages.size())
                         .arg(sources_.size())
                         .arg(grid_.selected.size()));
    canvas->refresh();
}

void PageEditTab::on_press(QPointF at, Qt::KeyboardModifiers modifiers) {
    const int count = static_cast<int>(grid_.pages.size());
    const std::optional<int> i = hit(at.x(), at.y(), grid_.cols, count);
    press_ = Press{at, i, false, false};
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    if (!i) {
        if (ctrl || shift) return;
        grid_.selected.clear();
        relayout();
        return;
    }
    if (ctrl) {
        if (!grid_.selected.erase(*i)) grid_.selected.insert(*i);
        anchor_ = *i;
    } else if (shift && anchor_) {
        grid_.selected.clear();
        for (int k = std::min(*anchor_, *i); k <= std::max(*anchor_, *i); ++k) grid_.selected.insert(k);
    } else {
        if (grid_.selected.count(*i) && grid_.selected.size() >= 2)
            press_->collapse = true;
        else
            grid_.selected = {*i};
        anchor_ = *i;
    }
    relayout();
}

void PageEditTab::on_motion(QPointF at) {
    if (!press_ || !press_->idx) return;
    if (!press_->drag) {
        const QPointF moved = at - press_->at;
        if (std::abs(moved.x()) < DRAG_THRESHOLD && std::abs(moved.y()) < DRAG_THRESHOLD) return;
        press_->drag = true;
    }
    grid_.marker = insert_index(at.x(), at.y(), grid_.cols, static_cast<int>(grid_.pages.size()));
    canvas->viewport()->update();
}

void PageEditTab::on_release(QPointF at) {
    if (!press_) return;
    const Press press = *press_;
    press_.reset();
    grid_.marker.reset();
    canvas->viewport()->update();
    if (press.drag && !grid_.selected.empty()) {
        reorder_to(insert_index(at.x(), at.y(), grid_.cols, static_cast<int>(grid_.pages.size())));
    } else if (press.collapse) {
        grid_.selected = {*press.idx};
        relayout();
    }
}

void PageEditTab::on_double(QPointF at) {
    const std::optional<int> i = hit(at.x(), at.y(), grid_.cols, static_cast<int>(grid_.pages.size()));
    if (!i) return;
    press_.reset();
    grid_.marker.reset();
    canvas->viewport()->update();
    PagePreview::open(this, *i);
}

void PageEditTab::on_resize(int width) {
    if (columns_for_width(width) != grid_.cols) relayout();
}

void PageEditTab::reorder_to(int ins) {
    const Reorder r = kakiro::reorder_to(static_cast<int>(grid_.pages.size()), grid_.selected, ins);
    if (r.order.empty()) return;
    std::vector<PageEntry> reordered;
    reordered.reserve(r.order.size());
    for (const int old : r.order) reordered.push_back(std::move(grid_.pages[static_cast<size_t>(old)]));
    grid_.pages = std::move(reordered);
    grid_.selected.clear();
    for (int k = r.first; k < r.first + r.size; ++k) grid_.selected.insert(k);
    anchor_ = r.first;
    relayout();
}

}  // namespace kakiro
