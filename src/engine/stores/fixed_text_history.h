#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kakiro {

// The history of fixed texts in .kakiro_history.json of the user's home
// folder, most recent first. Nothing here ever fails toward its caller.

QString history_path();

// Every element as text: strings as they are, other values as JSON text.
QStringList load_history();

// Puts the trimmed text at the front, once, keeping HISTORY_MAX entries.
// A text that is empty once trimmed changes nothing.
void add_history(const std::optional<QString>& value);

}  // namespace kakiro
