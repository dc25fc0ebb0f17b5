#include "editor/page_display.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPen>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kakiro {
namespace {

constexpr double PAPER_Z = -1;
constexpr double WHOLE_Z = 0;
constexpr double DETAIL_Z = 0.5;  // under the fields (1)
constexpr int TILE = 256;          // the part in view is rendered in whole tiles
constexpr int FOLLOW_DELAY_MS = 30;

int floor_to_tile(double v) {
    return static_cast<int>(std::floor(v / TILE)) * TILE;
}

int ceil_to_tile(double v) {
    return static_cast<int>(std::ceil(v / TILE)) * TILE;
}

}  // namespace

PageDisplay::PageDisplay(QGraphicsView* canvas, QObject* parent)
    : QObject(parent),
      canvas_(canvas),
      renderer_([this](const SamplePicture& result) { on_rendered(result); }, this),
      paper_(canvas->scene()->addRect(QRectF(), Qt::NoPen, Qt::white)) {
    paper_->setZValue(PAPER_Z);
    request_timer_.setSingleShot(true);
    connect(&request_timer_, &QTimer::timeout, this, [this] { request(); });
    follow_timer_.setSingleShot(true);
    follow_timer_.setInterval(FOLLOW_DELAY_MS);
    connect(&follow_timer_, &QTimer::timeout, this, [this] { request(); });
}

void PageDisplay::set_sample(std::shared_ptr<const PinnedFile> file) {
    file_ = std::move(file);
    page_ = -1;
    problem_pages_.clear();
    drop(whole_);
    drop(detail_);
}

void PageDisplay::show(int page, QSizeF shown, double zoom, int delay_ms) {
    if (page != page_) {
        drop(whole_);
        drop(detail_);
    }
    page_ = page;
    shown_ = shown;
    zoom_ = zoom;
    paper_->setRect(page_rect());
    canvas_->scene()->setSceneRect(page_rect());
    place(whole_);
    place(detail_);
    // Asked again from the event loop, once the caller has scrolled the
    // view: the part in view may have moved, the whole page has not.
    if (delay_ms == 0) request();
    request_timer_.start(delay_ms);
}

// A request already waiting (wheel notches settling) covers the view too.
void PageDisplay::follow_view() {
    if (wanted_detail_ && !request_timer_.isActive()) follow_timer_.start();
}

QRectF PageDisplay::page_rect() const {
    if (page_ < 0) return {};
    return {0, 0, shown_.width() * zoom_, shown_.height() * zoom_};
}

bool PageDisplay::settled() const {
    return !request_timer_.isActive() && !follow_timer_.isActive() && whole_.job == wanted_whole_ &&
           (!wanted_detail_ || detail_.job == wanted_detail_);
}

void PageDisplay::request() {
    request_timer_.stop();
    follow_timer_.stop();
    if (!file_ || page_ < 0) return;
    const std::optional<SampleRenderJob> had_whole = std::exchange(wanted_whole_, whole_job());
    const std::optional<SampleRenderJob> had_detail = std::exchange(wanted_detail_, detail_job());
    if (!wanted_detail_ && whole_.job == wanted_whole_) drop(detail_);
    // What is in view first.
    std::vector<SampleRenderJob> jobs;
    if (wanted_detail_ && detail_.job != wanted_detail_) jobs.push_back(*wanted_detail_);
    if (whole_.job != wanted_whole_) jobs.push_back(*wanted_whole_);
    asked_ += static_cast<int>(std::count_if(jobs.begin(), jobs.end(), [&](const SampleRenderJob& job) {
        return job != had_whole && job != had_detail;
    }));
    renderer_.want(std::move(jobs));
}

// MuPDF rounds the pixmap outwards, so the scale aims a little under the
// bound; the area reaches past the page and is cut to it.
SampleRenderJob PageDisplay::whole_job() const {
    const double bound = std::sqrt(0.99 * WHOLE_PAGE_PIXELS / (shown_.width() * shown_.height()));
    const double scale = std::min(zoom_, bound);
    const QSize size(static_cast<int>(std::ceil(shown_.width() * scale)) + 1,
                     static_cast<int>(std::ceil(shown_.height() * scale)) + 1);
    return {file_, page_, scale, QRect(QPoint(0, 0), size)};
}

// Past the whole picture's bound: the part in view and a quarter of the
// view around it, in whole tiles, so that a short scroll needs nothing new.
std::optional<SampleRenderJob> PageDisplay::detail_job() const {
    if (whole_job().scale >= zoom_) return std::nullopt;
    const QRectF page = page_rect();
    const QRectF visible = canvas_->mapToScene(canvas_->viewport()->rect()).boundingRect() & page;
    if (visible.isEmpty()) return std::nullopt;
    if (wanted_detail_ && wanted_detail_->page == page_ && wanted_detail_->scale == zoom_ &&
        wanted_detail_->file == file_ && QRectF(wanted_detail_->area).contains(visible))
        return wanted_detail_;
    const double margin_x = canvas_->viewport()->width() / 4.0;
    const double margin_y = canvas_->viewport()->height() / 4.0;
    const QRectF around = visible.adjusted(-margin_x, -margin_y, margin_x, margin_y) & page;
    const QPoint top_left(floor_to_tile(around.left()), floor_to_tile(around.top()));
    const QPoint bottom_right(ceil_to_tile(around.right()), ceil_to_tile(around.bottom()));
    return SampleRenderJob{file_, page_, zoom_, QRect(top_left, bottom_right - QPoint(1, 1))};
}

void PageDisplay::on_rendered(const SamplePicture& result) {
    if (result.job == wanted_whole_) {
        take(whole_, result, WHOLE_Z);
        if (!wanted_detail_) drop(detail_);
    } else if (result.job == wanted_detail_) {
        take(detail_, result, DETAIL_Z);
    } else {
        return;  // asked for before the view changed
    }
    if (!result.problem.isEmpty() && problem_pages_.insert(result.job.page).second && on_problem)
        on_problem(result.job.page, result.problem);
}

void PageDisplay::take(Picture& picture, const SamplePicture& result, double z) {
    drop(picture);
    picture.job = result.job;
    if (result.image.isNull()) return;
    picture.item = canvas_->scene()->addPixmap(QPixmap::fromImage(result.image));
    picture.item->setZValue(z);
    picture.item->setTransformationMode(Qt::SmoothTransformation);
    place(picture);
}

// Drawn at the current zoom, whatever zoom it was rendered at.
void PageDisplay::place(const Picture& picture) const {
    if (!picture.item) return;
    const double factor = zoom_ / picture.job->scale;
    picture.item->setScale(factor);
    picture.item->setPos(QPointF(picture.job->area.topLeft()) * factor);
}

void PageDisplay::drop(Picture& picture) {
    delete picture.item;
    picture = {};
}

}  // namespace kakiro
