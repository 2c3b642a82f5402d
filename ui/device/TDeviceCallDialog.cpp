#include "ui/device/TDeviceCallDialog.h"

#include "ui/common/TEndMark.h"

#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include <algorithm>

namespace trelvix::ui {

TDeviceCallDialog::TDeviceCallDialog(const QString& text, QWidget* parent, TCancel cancel)
    : TWorkerProgressDialog(text, QString(), 0, TickMilliseconds, parent), text_(text), cancel_(std::move(cancel)) {
    setObjectName("DeviceCallDialog");
    setWindowTitle("Logger");
    bar_ = new QProgressBar(this);
    bar_->setObjectName("DeviceCallBar");
    bar_->setRange(0, 0);
    setBar(bar_);
    // The dialog's own cancel would hide it at once; here it only asks, and
    // the dialog stays until the call returns.
    KeepOpenOnCancel();
    connect(this, &QProgressDialog::canceled, this, &TDeviceCallDialog::RequestCancel);
    if (cancel_) {
        cancelButton_ = new QPushButton("Cancel", this);
        cancelButton_->setObjectName("ButtonCancel");
        setCancelButton(cancelButton_);
    } else {
        setCancelButton(nullptr);
    }
}

int32_t TDeviceCallDialog::Run(const TCall& call) {
    int32_t result = -1;
    TEndMark ended;
    QThread* worker = QThread::create([&] {
        result = call(counters_);
        ended.Set();
    });
    connect(worker, &QThread::finished, this, [this] {
        running_ = false;
        timer_.stop();
        accept();
    });
    running_ = true;
    QTimer::singleShot(0, this, [this, worker] {
        worker->start();
        timer_.start();
    });
    exec();
    // The application quitting ends every event loop, this one too, while the
    // call may still run: stop it rather than wait for the whole transfer.
    if (running_) RequestCancel();
    worker->wait();
    ended.Take();
    delete worker;
    running_ = false;
    return result;
}

void TDeviceCallDialog::RequestCancel() {
    if (!cancel_ || cancelRequested_) return;
    cancelRequested_ = true;
    if (cancelButton_) cancelButton_->setEnabled(false);
    Tick();
}

void TDeviceCallDialog::reject() {
    if (running_) RequestCancel();
    else QProgressDialog::reject();
}

void TDeviceCallDialog::Tick() {
    const int32_t done = counters_.Done.load(std::memory_order_relaxed);
    const int32_t total = counters_.Total.load(std::memory_order_relaxed);
    QString text = text_;
    if (total > 0) {
        // The bar itself, not setValue(): that one runs the event loop from
        // inside this tick.
        bar_->setRange(0, total);
        bar_->setValue(std::clamp(done, 0, total));
        text += QString("\nBlocks received: %1 of %2").arg(done).arg(total);
    }
    if (cancelRequested_) {
        text += "\nStopping after the block in hand...";
        // Said at every tick: the library drops a cancel that comes while no
        // download runs (the call not yet begun).
        if (running_) cancel_();
    }
    setLabelText(text);
}

}  // namespace trelvix::ui
