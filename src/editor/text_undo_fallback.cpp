#include "editor/text_undo_fallback.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

namespace kakiro {

TextUndoFallback::TextUndoFallback(QLineEdit* edit) : QObject(edit), edit_(edit) {
    edit->installEventFilter(this);
}

// The box claims its keys by accepting the override event; held back from
// it, the shortcut of the window applies.
bool TextUndoFallback::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_ || event->type() != QEvent::ShortcutOverride) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool spent_undo = key->matches(QKeySequence::Undo) && !edit_->isUndoAvailable();
    const bool spent_redo = key->matches(QKeySequence::Redo) && !edit_->isRedoAvailable();
    return spent_undo || spent_redo;
}

}  // namespace kakiro
