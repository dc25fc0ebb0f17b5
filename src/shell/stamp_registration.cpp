/*
 * Leads the user from an image file to a name and then to add_stamp, stopping without a message
 * when either question is cancelled. The reason for a failure is worked out only afterwards, by
 * reading the file again.
 */
#include "shell/stamp_registration.h"

#include <QFile>

#include "engine/paths.h"
#include "engine/pdf/image.h"
#include "engine/stores/stamp_library.h"
#include "shell/dialogs.h"

namespace kakiro {
namespace {

// Why an image file was not registered.
QString refusal_text(const QString& path) {
    QFile file(path);
    try {
        // A file that cannot be opened skips the size test and gets the general message too.
        if (file.open(QIODevice::ReadOnly) && pdf::image_too_large(file.readAll()))
            return QStringLiteral("画像が大きすぎます");
    } catch (const pdf::PdfError&) {
        // not an image at all: the general message
    }
    return QStringLiteral("画像を読み込めませんでした。");
}

}  // namespace

std::optional<QString> register_stamp_interactive(QWidget* parent) {
    const QString path = dialogs().open_file(
        parent, QStringLiteral("印鑑画像を選択"),
        {{QStringLiteral("画像"), QStringLiteral("*.png *.jpg *.jpeg *.bmp *.gif")},
         {QStringLiteral("すべて"), QStringLiteral("*.*")}},
        {});
    if (path.isEmpty()) return std::nullopt;

    const std::optional<QString> name = dialogs().ask_text(parent, QStringLiteral("印鑑の名前"),
                                                           QStringLiteral("印鑑の名前（例: 代表者印）:"),
                                                           stem_of(path));
    // Only cancel stops here; an accepted empty name goes on to add_stamp.
    if (!name) return std::nullopt;

    const std::optional<QString> id = add_stamp(name, path);
    if (!id) dialogs().show_warning(parent, QStringLiteral("登録"), refusal_text(path));
    return id;
}

}  // namespace kakiro
