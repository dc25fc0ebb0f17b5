/*
 * Keeps the one Dialogs object in use in a static slot and sends the message helpers through it.
 * The helpers look the object up at each call, so a replacement takes effect with the next
 * message. install_dialogs has to come before them, or dialogs() throws.
 */
#include "shell/dialogs.h"

#include <stdexcept>

#include "engine/english_detail.h"

namespace kakiro {
namespace {

std::unique_ptr<Dialogs>& installed() {
    static std::unique_ptr<Dialogs> current;
    return current;
}

}  // namespace

Dialogs& dialogs() {
    const std::unique_ptr<Dialogs>& current = installed();
    if (!current) throw std::logic_error("no Dialogs installed");
    return *current;
}

std::unique_ptr<Dialogs> install_dialogs(std::unique_ptr<Dialogs> replacement) {
    // The old set is moved out first: assigning over it would destroy it, leaving the caller
    // nothing to put back.
    std::unique_ptr<Dialogs> previous = std::move(installed());
    installed() = std::move(replacement);
    return previous;
}

void warn_with_details(QWidget* parent, const QString& title, const QString& text) {
    const SplitMessage split = split_english_detail(text);
    if (split.detail.isEmpty())
        dialogs().show_warning(parent, title, text);
    else
        dialogs().show_warning_details(parent, title, split.text, split.detail);
}

QString filter_text(const QList<FileFilter>& filters) {
    QStringList parts;
    for (const FileFilter& filter : filters) parts << QStringLiteral("%1 (%2)").arg(filter.label, filter.patterns);
    return parts.join(QStringLiteral(";;"));
}

void show_print_outcome(QWidget* parent, const print::PrintOutcome& outcome) {
    if (outcome.sent)
        dialogs().show_info(parent, QStringLiteral("印刷"), outcome.message);
    else
        dialogs().show_warning(parent, QStringLiteral("印刷"), outcome.message);
}

}  // namespace kakiro
