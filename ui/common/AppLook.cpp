/*
 * Sets the Fusion style with a silver palette, settles on an icon theme, and gives pictures either
 * from that theme or from the program's resources.
 */
#include "ui/common/AppLook.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace trelvix::ui {

void ApplyLook(QApplication& app) {
    app.setStyle(QStyleFactory::create("Fusion"));
    QPalette palette = app.style()->standardPalette();
    const QColor silver(0xD9, 0xDB, 0xDF);
    palette.setColor(QPalette::Window, silver);
    palette.setColor(QPalette::Button, QColor(0xE6, 0xE8, 0xEB));
    palette.setColor(QPalette::Highlight, QColor(0x2A, 0x6F, 0xB0));
    palette.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    app.setPalette(palette);
    // Without a desktop session Qt knows no theme; Adwaita is what we install.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == "hicolor") QIcon::setThemeName("Adwaita");
    // The fallback lets an icon missing from another active theme still be looked up in Adwaita.
    QIcon::setFallbackThemeName("Adwaita");
    app.setWindowIcon(OwnPicture("trelvix.svg"));
}

QIcon OwnPicture(const char* picture) { return QIcon(QStringLiteral(":/app/pictures/") + picture); }

QIcon ThemedIcon(const char* themeName, const char* picture) {
    // A null or empty theme name, or a theme lacking that icon, falls through to the bundled
    // picture.
    if (themeName && *themeName && QIcon::hasThemeIcon(themeName)) return QIcon::fromTheme(themeName);
    return OwnPicture(picture);
}

}  // namespace trelvix::ui
