/*
 * Keeps recently used fixed texts as a JSON array, newest first. Adding one loads the whole list,
 * edits it in memory and writes it back through write_store.
 */
#include "engine/stores/fixed_text_history.h"

#include <QDir>

#include "engine/home_folder.h"
#include "engine/records/json.h"
#include "engine/records/vocabulary.h"
#include "engine/stores/store_file.h"

namespace kakiro {

QString history_path() {
    return QDir(home_folder()).filePath(QStringLiteral(".kakiro_history.json"));
}

QStringList load_history() {
    QStringList texts;
    for (const Json& element : read_store(history_path()).value_or(Json::array()))
        texts << (element.is_string() ? to_qstring(element.get<std::string>()) : to_qstring(one_line_json(element)));
    return texts;
}

void add_history(const std::optional<QString>& value) {
    // QString::trimmed covers all Unicode white space, U+3000 included.
    const QString text = value.value_or(QString()).trimmed();
    if (text.isEmpty()) return;
    QStringList history = load_history();
    // Dropping equal entries before the prepend moves a known text forward instead of repeating
    // it: adding C to A, B, C gives C, A, B.
    history.removeAll(text);
    history.prepend(text);
    Json stored = Json::array();
    for (const QString& entry : history.mid(0, HISTORY_MAX)) stored.push_back(to_utf8(entry));
    write_store(history_path(), stored);
}

}  // namespace kakiro
