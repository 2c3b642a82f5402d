#pragma once
// Small factories for the main window's controls: each gets its name (the
// one the language file uses) and its hint in one place.
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QStringList>
#include <QToolButton>

namespace trelvix::ui {

// A picture button: the picture above an (empty) caption, the hint on hover.
QToolButton* MakePictureButton(QWidget* parent, const char* name, const QString& hint, const QIcon& picture,
                               QSize size, int pictureSize);
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption);
QComboBox* MakeComboBox(QWidget* parent, const char* name, const QString& hint, const QStringList& entries,
                        bool editable);

}  // namespace trelvix::ui
