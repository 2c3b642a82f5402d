/*
 * Creates named controls parented to the given widget, so Qt frees them with it, and sets each
 * one's hint and look in one call.
 */
#include "ui/common/Controls.h"

namespace trelvix::ui {

QToolButton* MakePictureButton(QWidget* parent, const char* name, const QString& hint, const QIcon& picture,
                               QSize size, int pictureSize) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(picture);
    // The picture is square at pictureSize, while the button's fixed size set below may be larger.
    button->setIconSize(QSize(pictureSize, pictureSize));
    // The caption is empty; a language file may give one, shown under the picture.
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Auto-raise draws the frame only on hover; the fixed size keeps layouts from stretching the
    // button.
    button->setAutoRaise(true);
    button->setFixedSize(size);
    return button;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

QComboBox* MakeComboBox(QWidget* parent, const char* name, const QString& hint, const QStringList& entries,
                        bool editable) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setToolTip(hint);
    box->setEditable(editable);
    box->addItems(entries);
    return box;
}

}  // namespace trelvix::ui
