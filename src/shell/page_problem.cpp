/*
 * Fills a fixed three-line Japanese message with path, page number and reason.
 */
#include "shell/page_problem.h"

namespace kakiro {

QString page_problem_text(const QString& path, int page_number, const QString& reason) {
    return QStringLiteral("ページを表示できませんでした:\n%1（%2 ページ目）\n%3").arg(path).arg(page_number).arg(reason);
}

}  // namespace kakiro
