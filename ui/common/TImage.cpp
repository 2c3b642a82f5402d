/*
 * A fixed-size QLabel that shows an icon's pixmap at a square size under a name.
 */
#include "ui/common/TImage.h"

namespace trelvix::ui {

TImage::TImage(const QString& name, const QIcon& picture, int size, QWidget* parent) : QLabel(parent) {
    setObjectName(name);
    setPixmap(picture.pixmap(size, size));
    setFixedSize(size, size);
}

}  // namespace trelvix::ui
