/*
 * Reads JSON text into values under tighter rules than the library's own, and writes values back
 * in two layouts. read_json_file loads the bytes and leaves the checks to parse_json, which turns
 * the library's parse failures into JsonFileError. one_line_json walks the value itself and uses
 * scalar_text for keys and leaves.
 */
#include "engine/records/json.h"

#include <QFile>

#include <cerrno>

#include "engine/io_error.h"

namespace kakiro {
namespace {

// Malformed UTF-8 in a string is written as the replacement character; the default handler would
// throw in the middle of a dump.
constexpr auto INVALID_UTF8 = Json::error_handler_t::replace;

std::string scalar_text(const Json& value) {
    return value.dump(-1, ' ', false, INVALID_UTF8);
}

}  // namespace

Json parse_json(const QByteArray& utf8) {
    // The library would skip the mark silently, so it has to be caught before parsing.
    if (utf8.startsWith("\xEF\xBB\xBF")) throw JsonFileError("UTF-8 の BOM 付きの JSON は読めません");
    // Refused as it opens, before a hostile depth can exhaust the stack of
    // whatever walks the value later.
    const Json::parser_callback_t bounded = [](int depth, Json::parse_event_t event, Json&) {
        const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        // The outermost container opens at depth 0, so 512 levels pass and the 513th is refused.
        // The exception is no Json::exception, so it passes the handlers below unchanged.
        if (opens && depth >= MAX_JSON_DEPTH)
            throw JsonFileError(to_utf8(QStringLiteral("JSON の入れ子が深すぎます（%1 段まで）").arg(MAX_JSON_DEPTH)));
        return true;
    };
    try {
        return Json::parse(utf8.constBegin(), utf8.constEnd(), bounded);
    } catch (const Json::parse_error& e) {
        const qsizetype line = utf8.left(static_cast<qsizetype>(e.byte)).count('\n') + 1;
        throw JsonFileError(
            to_utf8(QStringLiteral("JSON の書式が正しくありません（%1 行目: %2）").arg(line).arg(QString::fromUtf8(e.what()))));
    } catch (const Json::exception& e) {
        throw JsonFileError(std::string("JSON として読めません（") + e.what() + "）");
    }
}

Json read_json_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw JsonFileError(to_utf8(QStringLiteral("ファイルを開けません: %1\n%2").arg(path, describe_errno(errno))));
    return parse_json(file.readAll());
}

std::string indented_json(const Json& value) {
    return value.dump(2, ' ', false, INVALID_UTF8);
}

std::string one_line_json(const Json& value) {
    // dump without indentation puts no space after commas and colons, hence the recursion.
    if (value.is_array()) {
        std::string text = "[";
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it != value.begin()) text += ", ";
            text += one_line_json(*it);
        }
        return text + "]";
    }
    if (value.is_object()) {
        std::string text = "{";
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it != value.begin()) text += ", ";
            text += scalar_text(it.key()) + ": " + one_line_json(it.value());
        }
        return text + "}";
    }
    return scalar_text(value);
}

QString to_qstring(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string to_utf8(const QString& text) {
    return text.toStdString();
}

}  // namespace kakiro
