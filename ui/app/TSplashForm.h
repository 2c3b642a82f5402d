#pragma once
// The start picture, shown while the program starts: a borderless white
// window centred on the screen, sized to its 624 x 320 picture.
#include <QSplashScreen>

namespace trelvix::ui {

class TSplashForm : public QSplashScreen {
    Q_OBJECT
public:
    TSplashForm();
    // Shows the window and paints it at once, before the start-up goes on
    // without processing events.
    void ShowAndPaint();
};

}  // namespace trelvix::ui
