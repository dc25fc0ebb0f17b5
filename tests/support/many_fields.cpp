/*
 * Makes bulk test data: two small pictures registered as stamps, and a long JSON array of fields
 * that places such stamps, or a letter, over two pages.
 */
#include "many_fields.h"

#include <tuple>

#include "engine/stores/stamp_library.h"
#include "test_files.h"

namespace kakiro::testing {

QStringList register_two_seals(const QString& dir) {
    QStringList ids;
    for (const auto& [name, w, h] : {std::tuple{"丸", 40, 20}, std::tuple{"角", 30, 30}}) {
        // Named after the width, so the files are 40.png and 30.png and cannot overwrite each
        // other.
        const QString file = dir + QStringLiteral("/%1.png").arg(w);
        write_bytes(file, png_bytes(w, h));
        ids << add_stamp(QString::fromUtf8(name), file).value_or(QString());
    }
    return ids;
}

Json many_fields(int count, const QStringList& seal_ids) {
    Json fields = Json::array();
    for (int i = 0; i < count; ++i) {
        // Columns run 50 wide and rows 70 deep: i = 57 gives x = 90, y = 30. From i = 3500 on,
        // positions repeat.
        const double x = 20 + i % 50 * 10;
        const double y = 20 + i / 50 % 70 * 10;
        if (seal_ids.isEmpty())
            fields.push_back(Json{{"type", "fixed"}, {"fontsize", 8}, {"value", "x"}, {"page", i % 2}, {"x", x}, {"y", y}});
        else
            fields.push_back(Json{{"type", "image"}, {"stamp_id", to_utf8(seal_ids[i % seal_ids.size()])}, {"page", i % 2},
                                  {"x", x}, {"y", y}, {"w", 8}, {"h", 8}});
    }
    return fields;
}

}  // namespace kakiro::testing
