#pragma once
// The main window's status bar line that says what an action just did to a
// file or the logger. A temporary message: it gives way to the next one and
// leaves the bar's permanent widgets alone.
#include <QString>

class QWidget;

namespace trelvix::ui {

// Shows `text` in the status bar of the main window `inWindow` belongs to;
// nothing when it has none.
void ShowStatusLine(QWidget* inWindow, const QString& text);

// "2,000 points", "1 point": a count as the status lines say it.
QString PointCount(qsizetype points);

}  // namespace trelvix::ui
