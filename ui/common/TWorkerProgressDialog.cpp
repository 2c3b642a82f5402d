/*
 * Starts its worker thread only once the modal progress dialog's event loop runs, and keeps a tick
 * timer going only while that loop runs.
 */
#include "ui/common/TWorkerProgressDialog.h"

#include <QPointer>
#include <QThread>

namespace trelvix::ui {

TWorkerProgressDialog::TWorkerProgressDialog(const QString& text, const QString& cancelText, int maximum,
                                             int tickMilliseconds, QWidget* parent)
    : QProgressDialog(text, cancelText, 0, maximum, parent) {
    setWindowModality(Qt::WindowModal);
    setMinimumDuration(0);
    setAutoClose(false);
    setAutoReset(false);
    timer_.setInterval(tickMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

void TWorkerProgressDialog::ExecWithWorker(QThread* worker) {
    // The worker's finish handler may free it; the guard sees that.
    QPointer<QThread> guarded(worker);
    // A zero-delay shot fires inside exec's event loop, once the dialog is shown. A worker already
    // running or finished is not started again.
    QTimer::singleShot(0, this, [this, guarded] {
        if (guarded && !guarded->isRunning() && !guarded->isFinished()) guarded->start();
        timer_.start();
    });
    exec();
    // Stopping the timer here means Tick is not called after the dialog has closed.
    timer_.stop();
}

void TWorkerProgressDialog::KeepOpenOnCancel() { disconnect(this, SIGNAL(canceled()), this, SLOT(cancel())); }

}  // namespace trelvix::ui
