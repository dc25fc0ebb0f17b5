#pragma once

#include <QMap>
#include <QPixmap>
#include <QString>

#include <array>

class QPushButton;
class QWidget;

namespace kakiro {

// The button images of the editor, by icon key; each is icon/{key}.png in
// the resource folder, drawn by us.
inline constexpr std::array<const char*, 12> ICON_KEYS{
    "undo", "redo", "left", "right", "hcenter", "top", "bottom", "vcenter", "mv_up", "mv_down", "mv_left", "mv_right"};

using IconMap = QMap<QString, QPixmap>;

// The file of an icon key.
QString icon_file(const QString& key);

// The images that load; a missing or unreadable file leaves its key out.
// Undo and redo are shown at half size (every second pixel each way).
IconMap load_icons();

// Undo and redo: the icon with the text on its right, or the text alone
// on a button 8 characters wide.
void dress_button(QPushButton* button, const IconMap& icons, const QString& key, const QString& text);

// Align and move: the icon alone with a hover tip of the text, or the
// text on a button 7 characters wide without a tip.
QPushButton* icon_button(QWidget* parent, const IconMap& icons, const QString& key, const QString& text);

// A width of `characters` average characters of the widget's font.
int character_width(const QWidget* widget, int characters);

}  // namespace kakiro
