#include "shell/dialogs.h"

#include <stdexcept>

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
    std::unique_ptr<Dialogs> previous = std::move(installed());
    installed() = std::move(replacement);
    return previous;
}

QString filter_text(const QList<FileFilter>& filters) {
    QStringList parts;
    for (const FileFilter& filter : filters) parts << QStringLiteral("%1 (%2)").arg(filter.label, filter.patterns);
    return parts.join(QStringLiteral(";;"));
}

}  // namespace kakiro
