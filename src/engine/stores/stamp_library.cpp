/*
 * Stores seal images as base64 text inside a JSON array and gives them back as bytes. Adding and
 * deleting load the whole array, change it and save it again. Readers go through encoded_stamps,
 * which picks out the usable entries; stamps_map then decodes them all at once, while SealImages
 * decodes one seal at a time and caches it behind a mutex for use from several threads.
 */
#include "engine/stores/stamp_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "engine/base64.h"
#include "engine/home_folder.h"
#include "engine/pdf/image.h"
#include "engine/stores/store_file.h"

namespace kakiro {
namespace {

std::optional<QByteArray> read_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

// Turns the decoder's exception into an absent value, so add_stamp can refuse a file that is no
// image without throwing.
std::optional<pdf::PixelSize> image_size(const QByteArray& bytes) {
    try {
        return pdf::decode_image_size(bytes);
    } catch (const pdf::PdfError&) {
        return std::nullopt;
    }
}

// 8 lower-case hex digits, all 32 bits random.
QString new_stamp_id() {
    // Id128 prints 32 hex digits without braces or hyphens. The fixed version and variant bits of
    // a random UUID come after the first eight digits.
    return QUuid::createUuid().toString(QUuid::Id128).left(8);
}

// Checks shape and type before reading, so an entry that is not an object or has no text id simply
// does not match.
bool has_id(const Json& entry, const QString& sid) {
    if (!entry.is_object()) return false;
    const auto id = entry.find("id");
    return id != entry.end() && id->is_string() && to_qstring(id->get<std::string>()) == sid;
}

}  // namespace

QString stamps_path() {
    return QDir(home_folder()).filePath(QStringLiteral(".kakiro_stamps.json"));
}

Json load_stamps() {
    return read_store(stamps_path()).value_or(Json::array());
}

void save_stamps(const Json& stamps) {
    write_store(stamps_path(), stamps);
}

namespace {

// The store's seals by id, as their stored base64 text (of an id given
// twice, the later entry): decoding waits until a seal is used.
QMap<QString, QByteArray> encoded_stamps(QString* problem) {
    QMap<QString, QByteArray> seals;
    for (const Json& entry : read_store(stamps_path(), problem).value_or(Json::array())) {
        if (!entry.is_object()) continue;
        const auto id = entry.find("id");
        const auto data = entry.find("data");
        // Both members must be texts; an entry failing this is left out and the rest still load.
        if (id == entry.end() || data == entry.end() || !id->is_string() || !data->is_string()) continue;
        seals.insert(to_qstring(id->get<std::string>()), QByteArray::fromStdString(data->get<std::string>()));
    }
    return seals;
}

}  // namespace

QMap<QString, QByteArray> stamps_map(QString* problem) {
    QMap<QString, QByteArray> seals;
    const QMap<QString, QByteArray> encoded = encoded_stamps(problem);
    for (auto it = encoded.begin(); it != encoded.end(); ++it) {
        if (const std::optional<QByteArray> bytes = decode_base64_lenient(it.value())) seals.insert(it.key(), *bytes);
    }
    return seals;
}

// The lock covers loading, decoding and caching, so threads asking for the same seal at once do
// the work once and the maps are not changed under a reader.
QByteArray SealImages::image(const QString& id) {
    const std::lock_guard lock(mutex_);
    if (!loaded_) encoded_ = encoded_stamps(&problem_);
    // Set even when the read failed: the store is not tried again, and problem_ keeps the reason
    // for unread_store().
    loaded_ = true;
    const auto decoded = images_.constFind(id);
    if (decoded != images_.constEnd()) return *decoded;
    const QByteArray bytes = decode_base64_lenient(encoded_.value(id)).value_or(QByteArray());
    // An empty result is cached too, so an unknown id or undecodable data is not worked on again.
    images_.insert(id, bytes);
    return bytes;
}

// Has something to tell only after image() has tried the store, since problem_ is filled there. A
// call before that returns nothing and does not use up the one report.
std::optional<QString> SealImages::unread_store() {
    const std::lock_guard lock(mutex_);
    if (problem_.isEmpty() || told_) return std::nullopt;
    told_ = true;
    return QStringLiteral("印鑑の登録ファイルを読めません（%1）").arg(problem_);
}

std::optional<QString> add_stamp(const std::optional<QString>& name, const QString& path) {
    const std::optional<QByteArray> bytes = read_file(path);
    if (!bytes) return std::nullopt;
    // The image is checked before the library is loaded or saved, which is what leaves it
    // untouched on refusal.
    const std::optional<pdf::PixelSize> size = image_size(*bytes);
    if (!size) return std::nullopt;

    const QString id = new_stamp_id();
    const QString shown_name = name.value_or(QString()).isEmpty() ? QFileInfo(path).fileName() : *name;
    Json stamps = load_stamps();
    stamps.push_back(Json{{"id", to_utf8(id)},
                          {"name", to_utf8(shown_name)},
                          {"data", bytes->toBase64().toStdString()},
                          {"w", size->width},
                          {"h", size->height}});
    save_stamps(stamps);
    return id;
}

void delete_stamp(const QString& sid) {
    Json kept = Json::array();
    for (const Json& entry : load_stamps()) {
        // Entries of another shape do not match and are therefore kept as they are.
        if (!has_id(entry, sid)) kept.push_back(entry);
    }
    save_stamps(kept);
}

}  // namespace kakiro
