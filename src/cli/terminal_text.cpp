/*
 * Replaces control characters and direction marks with visible escapes, testing one UTF-16 unit at
 * a time. The summary goes through the same function, list by list, on a copy of the result.
 */
#include "cli/terminal_text.h"

namespace kakiro::cli {
namespace {

bool reorders(char16_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

QString escaped(char16_t c) {
    switch (c) {
    case u'\t': return QStringLiteral("\\t");
    case u'\n': return QStringLiteral("\\n");
    case u'\r': return QStringLiteral("\\r");
    default: break;
    }
    if (c < 0x80) return QStringLiteral("\\x%1").arg(int(c), 2, 16, QLatin1Char('0'));
    return QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
}

void make_terminal_safe(QStringList& lines) {
    for (QString& line : lines) line = terminal_text(line);
}

}  // namespace

QString terminal_text(const QString& text, bool keep_line_breaks) {
    QString shown;
    shown.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
        if ((control && !(keep_line_breaks && c == u'\n')) || reorders(c))
            shown += escaped(c);
        else
            shown += ch;
    }
    return shown;
}

QString terminal_summary(batch::BatchResult result) {
    // Done before summary() puts the lists together; afterwards a line break inside a name could
    // not be told from one between lines.
    for (QStringList* lines : {&result.notes, &result.problems, &result.warnings, &result.skipped, &result.not_done})
        make_terminal_safe(*lines);
    return result.summary();
}

}  // namespace kakiro::cli
