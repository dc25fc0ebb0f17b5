#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace kakiro {

// Records keep their members in the order they were read or built, and
// members we do not know survive a load and save.
using Json = nlohmann::ordered_json;

// A JSON file that cannot be read or parsed; the message is for the user.
class JsonFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Arrays and objects nest at most this deep in the files we read; no
// template or store needs more than a few levels.
inline constexpr int MAX_JSON_DEPTH = 512;

// Parses UTF-8 JSON text. A byte-order mark is refused, as a strict UTF-8
// reader does, and so is nesting deeper than MAX_JSON_DEPTH. Throws
// JsonFileError.
Json parse_json(const QByteArray& utf8);

// Reads and parses a whole file. Throws JsonFileError naming the file.
Json read_json_file(const QString& path);

// Indented by 2, every member and element on its own line, ": " after keys.
std::string indented_json(const Json& value);

// All on one line, ", " between elements and members, ": " after keys.
std::string one_line_json(const Json& value);

QString to_qstring(const std::string& utf8);
std::string to_utf8(const QString& text);

}  // namespace kakiro
