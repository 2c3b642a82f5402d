/*
 * Shows the KMZ worker's progress on a bar from 0 to the point count, polled by Tick from the
 * worker's counter, and closes once the worker is gone or finished, or once the counter passes
 * that count.
 */
#include "ui/export/TKmzProgressDialog.h"

#include "ui/export/TKmzWorker.h"

#include <algorithm>

namespace trelvix::ui {

// At least 1, so the bar's range is never empty.
TKmzProgressDialog::TKmzProgressDialog(TKmzWorker& worker, int points, QWidget* parent)
    : TWorkerProgressDialog("Converting to KMZ...", "Cancel", std::max(points, 1), TickMilliseconds, parent),
      worker_(&worker) {
    setObjectName("KmzProgressDialog");
    setWindowTitle("Converting to KMZ...");
    setValue(0);
    // Cancel stops the polling and closes the dialog; the worker keeps running.
    connect(this, &QProgressDialog::canceled, this, [this] {
        timer_.stop();
        close();
    });
}

// The show handler's work: start the worker once the dialog is up.
void TKmzProgressDialog::Run() { ExecWithWorker(worker_); }

void TKmzProgressDialog::Tick() {
    if (!worker_ || worker_->isFinished()) {
        timer_.stop();
        accept();
        return;
    }
    const int counter = worker_->Progress().load(std::memory_order_relaxed);
    setValue(std::min(counter, maximum()));
    // Equal to the maximum keeps it open; with 500 points, 501 closes it.
    if (counter > maximum()) {
        timer_.stop();
        accept();
    }
}

}  // namespace trelvix::ui
