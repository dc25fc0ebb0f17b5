/*
 * Loads the button images once into a map and dresses buttons from it. A key absent from the map
 * is the one sign of a missing image, and both button functions then fall back to text at a fixed
 * width. That keeps the editor usable without its icon files.
 */
#include "editor/icon_buttons.h"

#include <QFontMetrics>
#include <QImage>
#include <QPushButton>

#include "shell/resource_dir.h"
#include "shell/tooltip.h"

namespace kakiro {
namespace {

// Tk's subsample: keep every n-th pixel each way.
QPixmap subsample(const QImage& image, int n) {
    // The fast transformation picks pixels without blending them. The division drops a remainder,
    // so 33 pixels at n = 2 become 16.
    return QPixmap::fromImage(image.scaled(image.width() / n, image.height() / n, Qt::IgnoreAspectRatio,
                                           Qt::FastTransformation));
}

int subsample_of(const QString& key) {
    return key == QLatin1String("undo") || key == QLatin1String("redo") ? 2 : 1;
}

}  // namespace

QString icon_file(const QString& key) {
    return resource_dir(QStringLiteral("icon/%1.png").arg(key));
}

IconMap load_icons() {
    IconMap icons;
    for (const char* key : ICON_KEYS) {
        const QString name = QString::fromLatin1(key);
        QImage image;
        if (!image.load(icon_file(name), "PNG") || image.isNull()) continue;
        icons.insert(name, subsample(image, subsample_of(name)));
    }
    return icons;
}

int character_width(const QWidget* widget, int characters) {
    // With an average character of 7 pixels, 8 characters give 8 * 7 + 8 = 64.
    return QFontMetrics(widget->font()).averageCharWidth() * characters + 8;  // with the button's own margin
}

void dress_button(QPushButton* button, const IconMap& icons, const QString& key, const QString& text) {
    button->setText(text);
    const auto icon = icons.constFind(key);
    if (icon == icons.constEnd()) {
        button->setFixedWidth(character_width(button, 8));
        return;
    }
    button->setIcon(*icon);
    // Without this Qt would shrink a larger image to the style's default icon size.
    button->setIconSize(icon->size());
}

QPushButton* icon_button(QWidget* parent, const IconMap& icons, const QString& key, const QString& text) {
    auto* button = new QPushButton(parent);
    const auto icon = icons.constFind(key);
    if (icon == icons.constEnd()) {
        button->setText(text);
        button->setFixedWidth(character_width(button, 7));
        return button;
    }
    button->setIcon(*icon);
    button->setIconSize(icon->size());
    new Tooltip(button, text);
    return button;
}

}  // namespace kakiro
