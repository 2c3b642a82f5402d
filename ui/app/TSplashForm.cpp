#include "ui/app/TSplashForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

namespace trelvix::ui {

TSplashForm::TSplashForm() : QSplashScreen(QPixmap(":/app/pictures/splash.jpg")) {
    setObjectName("SplashForm");
    setPalette(QPalette(Qt::white));
}

void TSplashForm::ShowAndPaint() {
    show();
    raise();
    // The window system shows a new window only after a round trip; give it
    // a moment so that the picture is on screen before the wait starts.
    QElapsedTimer waited;
    waited.start();
    while (!windowHandle() || !windowHandle()->isExposed()) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        if (waited.elapsed() > 500) break;
    }
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace trelvix::ui
