#include "ui/common/ExecWithWorker.h"

#include <QDialog>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace trelvix::ui {

void ExecWithWorker(QDialog& dialog, QThread* worker, QTimer& timer) {
    // The worker's finish handler may free it; the guard sees that.
    QPointer<QThread> guarded(worker);
    QTimer::singleShot(0, &dialog, [guarded, &timer] {
        if (guarded && !guarded->isRunning() && !guarded->isFinished()) guarded->start();
        timer.start();
    });
    dialog.exec();
    timer.stop();
}

}  // namespace trelvix::ui
