#pragma once
// The program's one built-in look (Fusion with a light silver palette) and
// its pictures: the desktop theme's icon where the theme has a fitting one,
// else our own from the resources.
#include <QIcon>
#include <QString>

class QApplication;

namespace trelvix::ui {

void ApplyLook(QApplication& app);

// themeName may be empty: then always our own picture (":/app/pictures/<picture>").
QIcon ThemedIcon(const char* themeName, const char* picture);
QIcon OwnPicture(const char* picture);

}  // namespace trelvix::ui
