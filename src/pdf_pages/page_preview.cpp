#include "pdf_pages/page_preview.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "pdf_pages/page_edit_tab.h"
#include "shell/colours.h"
#include "shell/column_layout.h"
#include "shell/dialogs.h"
#include "shell/window_placement.h"

namespace kakiro {
namespace {

QSize screen_size() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

QRect available_area() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(QPoint(0, 0), screen_size());
}

// The smallest share of the screen an image keeps, however little room
// there is beside the window.
constexpr double MIN_SHARE = 0.3;

}  // namespace

PagePreview* PagePreview::open(PageEditTab* tab, int index) {
    auto* preview = new PagePreview(tab, index);
    preview->show();
    preview->show_page();
    preview->activateWindow();
    preview->setFocus();
    preview->center();
    return preview;
}

PagePreview::PagePreview(PageEditTab* tab, int index) : QWidget(tab, Qt::Window), tab_(tab), index_(index) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("プレビュー"));
    setFocusPolicy(Qt::StrongFocus);

    QVBoxLayout* column = tight_column(this);
    QHBoxLayout* bar = padded_row(column, 4, 4);
    auto* previous = new QPushButton(QStringLiteral("◀ 前"), this);
    auto* next = new QPushButton(QStringLiteral("次 ▶"), this);
    auto* turn = new QPushButton(QStringLiteral("右90°回転"), this);
    auto* close_button = new QPushButton(QStringLiteral("閉じる"), this);
    lbl_ = new QLabel(this);
    bar->addWidget(previous);
    bar->addSpacing(4);
    bar->addWidget(next);
    bar->addSpacing(12);
    bar->addWidget(lbl_);
    bar->addStretch(1);
    bar->addWidget(turn);
    bar->addSpacing(4);
    bar->addWidget(close_button);

    canvas_ = new QLabel(this);
    canvas_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    canvas_->setStyleSheet(colour::background_style(colour::GRAY70));
    canvas_->installEventFilter(this);
    column->addWidget(canvas_, 1);

    for (QPushButton* button : {previous, next, turn, close_button}) button->setFocusPolicy(Qt::NoFocus);
    connect(previous, &QPushButton::clicked, this, [this] { step(-1); });
    connect(next, &QPushButton::clicked, this, [this] { step(1); });
    connect(turn, &QPushButton::clicked, this, [this] { rotate(90); });
    connect(close_button, &QPushButton::clicked, this, &QWidget::close);
}

QString PagePreview::label_text() const {
    return lbl_->text();
}

void PagePreview::show_page() {
    const int count = static_cast<int>(tab_->pages().size());
    if (count == 0) {
        close();
        return;
    }
    index_ = std::clamp(index_, 0, count - 1);
    const QSize box = image_box();
    QImage image;
    try {
        image = tab_->render_entry(index_, box.width(), box.height());
    } catch (const pdf::PdfError& e) {
        // The former image, label and title stay.
        dialogs().show_warning(nullptr, QStringLiteral("Kakiro"), tab_->render_problem(index_, QString::fromUtf8(e.what())));
        return;
    }
    canvas_->setPixmap(QPixmap::fromImage(image));
    canvas_->setFixedSize(image.size());
    adjustSize();
    if (placed_) keep_on_screen();
    const int rot = tab_->pages()[static_cast<size_t>(index_)].rot;
    const QString rotation = rot != 0 ? QStringLiteral("\u3000回転 %1°").arg(rot) : QString();
    lbl_->setText(QStringLiteral("ページ %1 / %2%3").arg(index_ + 1).arg(count).arg(rotation));
    setWindowTitle(QStringLiteral("プレビュー \u2014 ページ %1").arg(index_ + 1));
}

void PagePreview::step(int delta) {
    index_ += delta;
    show_page();
}

void PagePreview::rotate(int deg) {
    // The position may lie past the end after pages went away in the tab:
    // then only show, which brings it into range.
    if (index_ >= 0 && index_ < static_cast<int>(tab_->pages().size())) tab_->rotate_entry(index_, deg);
    show_page();
}

// 80 % of the screen; once the window is placed, no more than the room
// between its corner and the screen's edges, so a wider page shrinks
// instead of pushing the window off the screen.
QSize PagePreview::image_box() const {
    const QSize screen = screen_size();
    QSize box(static_cast<int>(screen.width() * 0.8), static_cast<int>(screen.height() * 0.8));
    if (!placed_) return box;
    const QRect area = available_area();
    const QSize chrome = frameGeometry().size() - canvas_->size();
    const QPoint corner = frameGeometry().topLeft();
    const QSize room(area.right() + 1 - corner.x() - chrome.width(), area.bottom() + 1 - corner.y() - chrome.height());
    const QSize least(static_cast<int>(screen.width() * MIN_SHARE), static_cast<int>(screen.height() * MIN_SHARE));
    return box.boundedTo(room).expandedTo(least);
}

// Only when the room was too small: the window moves back onto the screen.
void PagePreview::keep_on_screen() {
    const QRect area = available_area();
    const QRect frame = frameGeometry();
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    if (x != frame.left() || y != frame.top()) move(x, y);
}

void PagePreview::center() {
    QCoreApplication::processEvents();
    move(centered_origin(screen_size(), size()));
    placed_ = true;
}

void PagePreview::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
        step(-1);
        break;
    case Qt::Key_Right:
        step(1);
        break;
    case Qt::Key_Escape:
        close();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool PagePreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == canvas_ && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) step(1);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kakiro
