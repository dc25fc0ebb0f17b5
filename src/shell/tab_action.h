#pragma once

#include <QKeySequence>
#include <QList>

#include <functional>

class QAction;
class QWidget;

namespace kakiro {

// An action of `tab` whose keys work wherever the focus is in the tab, and
// only there, so two tabs can give the same key different work.
QAction* add_tab_action(QWidget* tab, const QList<QKeySequence>& keys, const std::function<void()>& run);

}  // namespace kakiro
