/*
 * Reads a folder's templates into one ordered list and turns a file that fails with JsonFileError
 * into a warning, so that the rest still load. Paths are sorted before reading, which fixes the
 * order of both templates and warnings. display_name supplies the name that sequence numbering
 * also uses as its key.
 */
#include "engine/batch/template_set.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "engine/records/json_members.h"
#include "engine/records/template_file.h"
#include "engine/records/vocabulary.h"

namespace kakiro::batch {
namespace {

// Template names compare as the file system compares them.
constexpr QDir::Filters TEMPLATE_FILES =
#ifdef Q_OS_WIN
    QDir::Files;
#else
    QDir::Files | QDir::CaseSensitive;
#endif

// build_signature saves an empty array when it has no sample or finds no words, so that counts as
// none, like null or a missing member.
bool has_signature(const Json& tpl) {
    const auto it = tpl.find("signature");
    return it != tpl.end() && !it->is_null() && !it->empty();
}

// Ascending code-point order of the path texts.
void sort_paths(QStringList& paths) {
    // The order matters because detection gives a tie to the earlier template. Comparing UTF-16
    // units would put U+1F600, whose first surrogate is D83D, before U+FF21; code points put it
    // after.
    std::sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) { return a.toUcs4() < b.toUcs4(); });
}

// A reading error's text without the path it names: the warning names the
// file first.
QString reason_without_path(const JsonFileError& error, const QString& path) {
    QString reason = QString::fromUtf8(error.what());
    reason.remove(QStringLiteral(": ") + path);
    return reason.replace(QLatin1Char('\n'), QStringLiteral("、"));
}

}  // namespace

QStringList FolderTemplates::notes() const {
    if (templates.size() != 1) return {};
    return {QStringLiteral("判定なし: 1 件だけのテンプレートを使用")};
}

FolderTemplates load_template_folder(const QString& folder) {
    const QDir dir(folder);
    QStringList paths;
    for (const QString& name : dir.entryList({QStringLiteral("*") + QLatin1String(TEMPLATE_EXT)}, TEMPLATE_FILES))
        paths << dir.filePath(name);
    sort_paths(paths);
    FolderTemplates loaded;
    for (const QString& path : paths) {
        try {
            loaded.templates.push_back(read_template(path));
        } catch (const JsonFileError& e) {
            loaded.unreadable << QStringLiteral("テンプレートを読めません: %1（%2）")
                                     .arg(QFileInfo(path).fileName(), reason_without_path(e, path));
            // Without this, back() below would look at the previous template again, or into an
            // empty list.
            continue;
        }
        if (!has_signature(loaded.templates.back())) ++loaded.without_signature;
    }
    return loaded;
}

QString display_name(const Json& tpl) {
    return string_member(tpl, "name", QStringLiteral("?"));
}

}  // namespace kakiro::batch
