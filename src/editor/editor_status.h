#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace kakiro {

// What the status line under the canvas says, in millimetres as Japanese
// forms are measured, all on the shown page (origin at its top-left):
// the pointer (absent off the page), the page, the zoom and the box around
// the selected fields (absent with none).
struct EditorStatus {
    std::optional<QPointF> pointer;  // points
    int page = 0;                    // from 0
    int pages = 0;
    double zoom_factor = 1;
    std::optional<QRectF> selection;  // points
    QString option_asked;             // a choice's option whose area is to be dragged
};

QString status_text(const EditorStatus& status);

// The zoom as the toolbar shows it: the whole percent, cut ("149%").
QString zoom_percent_text(double factor);

}  // namespace kakiro
