/*
 * Builds the status line from left to right: pointer, page and zoom are there each time, the
 * selection's box and the prompt for an option only when set. Lengths arrive in points and are
 * converted as they are printed.
 */
#include "editor/editor_status.h"

#include <cmath>

namespace kakiro {
namespace {

// An inch is 25.4 mm or 72 points, so 595 points read "209.9".
constexpr double MM_PER_POINT = 25.4 / 72;

QString mm(double points) {
    return QString::number(points * MM_PER_POINT, 'f', 1);
}

}  // namespace

QString status_text(const EditorStatus& status) {
    const QString pointer = status.pointer
                                ? QStringLiteral("位置 x %1 mm, y %2 mm").arg(mm(status.pointer->x()), mm(status.pointer->y()))
                                : QStringLiteral("位置 ―");
    QString text = QStringLiteral("%1\u3000ページ %2/%3\u3000倍率 %4")
                       .arg(pointer)
                       .arg(status.page + 1)
                       .arg(status.pages)
                       .arg(zoom_percent_text(status.zoom_factor));
    if (const std::optional<QRectF>& box = status.selection) {
        text += QStringLiteral("\u3000選択 x %1 mm, y %2 mm, 幅 %3 mm × 高さ %4 mm")
                    .arg(mm(box->left()), mm(box->top()), mm(box->width()), mm(box->height()));
    }
    if (!status.option_asked.isEmpty())
        text += QStringLiteral("\u3000「%1」の文字をドラッグで囲んでください").arg(status.option_asked);
    return text;
}

// The small allowance keeps a factor such as 0.8 x 1.25 from showing 99%.
QString zoom_percent_text(double factor) {
    // 1.15 * 100 comes to just under 115 in floating point and would be cut to 114 without the
    // allowance; 1.499 still gives 149.
    return QStringLiteral("%1%").arg(static_cast<int>(std::floor(factor * 100 + 1e-9)));
}

}  // namespace kakiro
