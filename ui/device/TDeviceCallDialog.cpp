#include "ui/device/TDeviceCallDialog.h"

#include "ui/app/TEndMark.h"

#include <QThread>

namespace trelvix::ui {

TDeviceCallDialog::TDeviceCallDialog(const QString& text, QWidget* parent)
    : QProgressDialog(text, QString(), 0, 0, parent), text_(text) {
    setObjectName("DeviceCallDialog");
    setWindowTitle("Logger");
    setWindowModality(Qt::WindowModal);
    setCancelButton(nullptr);
    setMinimumDuration(0);
    setAutoClose(false);
    setAutoReset(false);
    timer_.setInterval(TickMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &TDeviceCallDialog::Tick);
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
    worker->wait();
    ended.Take();
    delete worker;
    return result;
}

void TDeviceCallDialog::reject() {
    if (!running_) QProgressDialog::reject();
}

void TDeviceCallDialog::Tick() {
    const int32_t done = counters_.Done.load(std::memory_order_relaxed);
    const int32_t total = counters_.Total.load(std::memory_order_relaxed);
    if (total > 0) setLabelText(QString("%1\nBlocks received: %2 of %3").arg(text_).arg(done).arg(total));
}

}  // namespace trelvix::ui
