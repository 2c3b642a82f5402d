/*
 * Shows the photo mapping's progress by polling the worker's done count on a timer, and closes
 * only once the worker thread has finished. Cancel and the window's close button both clear the
 * shared run flag instead of closing, so the dialog stays up until the worker stops.
 */
#include "ui/photo/TPhotoProgressDialog.h"

#include "ui/photo/TPhotoMappingWorker.h"

#include <QCloseEvent>
#include <QPushButton>

#include <algorithm>

namespace trelvix::ui {

TPhotoProgressDialog::TPhotoProgressDialog(TPhotoMappingWorker& worker, std::atomic<bool>& run, QWidget* parent)
    : TWorkerProgressDialog("Mapping Photograph...", "Cancel", std::max(worker.PhotoCount(), 1), TickMilliseconds,
                            parent),
      worker_(&worker), run_(run) {
    setObjectName("PhotoMappingProgress");
    setWindowTitle("Mapping Photograph...");
    setValue(0);
    // The window's own Cancel would close it at once; it must wait for the worker.
    KeepOpenOnCancel();
    connect(this, &QProgressDialog::canceled, this, &TPhotoProgressDialog::Cancel);
    // The worker's end triggers one last Tick, so the window closes without waiting for the next
    // timer tick.
    if (worker_) connect(worker_, &QThread::finished, this, &TPhotoProgressDialog::Tick);
}

void TPhotoProgressDialog::Run() { ExecWithWorker(worker_); }

void TPhotoProgressDialog::Cancel() {
    run_.store(false);
    setLabelText("Stopping after the current photo...");
    // The button is disabled, so pressing it again does nothing more.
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
        // The count is clamped to the range, and the window closes with the final value shown.
        if (worker_) setValue(std::min(worker_->Done(), maximum()));
        accept();
        return;
    }
    setValue(std::min(worker_->Done(), maximum()));
}

}  // namespace trelvix::ui
