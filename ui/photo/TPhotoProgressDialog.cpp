#include "ui/photo/TPhotoProgressDialog.h"

#include "ui/common/ExecWithWorker.h"
#include "ui/photo/TPhotoMappingWorker.h"

#include <QCloseEvent>
#include <QPushButton>

#include <algorithm>

namespace trelvix::ui {

TPhotoProgressDialog::TPhotoProgressDialog(TPhotoMappingWorker& worker, std::atomic<bool>& run, QWidget* parent)
    : QProgressDialog("Mapping Photograph...", "Cancel", 0, std::max(worker.PhotoCount(), 1), parent),
      worker_(&worker), run_(run) {
    setObjectName("PhotoMappingProgress");
    setWindowTitle("Mapping Photograph...");
    setWindowModality(Qt::WindowModal);
    setMinimumDuration(0);
    setAutoClose(false);
    setAutoReset(false);
    setValue(0);
    timer_.setInterval(TickMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &TPhotoProgressDialog::Tick);
    // The window's own Cancel would close it at once; it must wait for the worker.
    disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
    connect(this, &QProgressDialog::canceled, this, &TPhotoProgressDialog::Cancel);
    if (worker_) connect(worker_, &QThread::finished, this, &TPhotoProgressDialog::Tick);
}

void TPhotoProgressDialog::Run() { ExecWithWorker(*this, worker_, timer_); }

void TPhotoProgressDialog::Cancel() {
    run_.store(false);
    setLabelText("Stopping after the current photo...");
    if (QPushButton* button = findChild<QPushButton*>()) button->setEnabled(false);
}

void TPhotoProgressDialog::closeEvent(QCloseEvent* event) {
    if (worker_ && !worker_->isFinished()) {
        event->ignore();
        Cancel();
        return;
    }
    QProgressDialog::closeEvent(event);
}

void TPhotoProgressDialog::Tick() {
    if (!worker_ || worker_->isFinished()) {
        timer_.stop();
        if (worker_) setValue(std::min(worker_->Done(), maximum()));
        accept();
        return;
    }
    setValue(std::min(worker_->Done(), maximum()));
}

}  // namespace trelvix::ui
