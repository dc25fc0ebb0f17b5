#pragma once

// The named colours of the tabs, in one place. The X11 greys are what the
// Tk names say: grayN is N percent grey.

#include <QColor>
#include <QString>

namespace kakiro::colour {

inline const QColor GRAY20(0x33, 0x33, 0x33);
inline const QColor GRAY30(0x4d, 0x4d, 0x4d);
inline const QColor GRAY70(0xb3, 0xb3, 0xb3);
inline const QColor GRAY80(0xcc, 0xcc, 0xcc);
inline const QColor GRAY85(0xd9, 0xd9, 0xd9);

inline const QColor RED(0xff, 0x00, 0x00);
inline const QColor BLUE(0x00, 0x00, 0xff);
inline const QColor WHITE(0xff, 0xff, 0xff);
inline const QColor BLACK(0x00, 0x00, 0x00);

inline const QColor ACCENT_BLUE(0x1a, 0x73, 0xe8);  // a selection's outline, the drop marker
inline const QColor PALE_BLUE(0xcf, 0xe8, 0xff);    // a selected thumbnail's cell
inline const QColor LIGHT_GRAY(0xbb, 0xbb, 0xbb);   // a thumbnail's border
inline const QColor TIP_YELLOW(0xff, 0xff, 0xe0);   // the hover tip's background
inline const QColor WARNING_ORANGE(0xc0, 0x50, 0x00);  // a setting that is not what the user may assume

// Style sheet text for a widget's text or background colour.
inline QString text_colour_style(const QColor& c) {
    return QStringLiteral("color: %1;").arg(c.name());
}
inline QString background_style(const QColor& c) {
    return QStringLiteral("background: %1;").arg(c.name());
}

}  // namespace kakiro::colour
