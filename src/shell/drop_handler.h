#pragma once

#include <QStringList>

namespace kakiro {

// What the main window asks of a tab: take the paths dropped while it is
// shown. Each tab decides which of them it keeps.
class DropHandler {
public:
    virtual ~DropHandler() = default;
    virtual void handle_drop(const QStringList& paths) = 0;
};

}  // namespace kakiro
