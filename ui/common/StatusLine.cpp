#include "ui/common/StatusLine.h"

#include <QLocale>
#include <QMainWindow>
#include <QStatusBar>

namespace trelvix::ui {

void ShowStatusLine(QWidget* inWindow, const QString& text) {
    if (!inWindow) return;
    auto* main = qobject_cast<QMainWindow*>(inWindow->window());
    if (main && main->statusBar()) main->statusBar()->showMessage(text);
}

QString PointCount(qsizetype points) {
    // Thousands grouped the same way whatever the desktop's language: the
    // lines are the program's own English.
    const QString number = QLocale(QLocale::English, QLocale::UnitedStates).toString(static_cast<qlonglong>(points));
    return number + (points == 1 ? " point" : " points");
}

}  // namespace trelvix::ui
