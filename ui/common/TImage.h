#pragma once
// A picture on a window: shows one pixmap and carries a hint. A class of its
// own so that the language file treats it as a picture (hint only), not as
// a label with a caption.
#include <QIcon>
#include <QLabel>

namespace trelvix::ui {

class TImage : public QLabel {
    Q_OBJECT
public:
    TImage(const QString& name, const QIcon& picture, int size, QWidget* parent);
};

}  // namespace trelvix::ui
