#include "ui/export/TKmzProgressDialog.h"

#include "ui/common/ExecWithWorker.h"
#include "ui/export/TKmzWorker.h"

#include <algorithm>

namespace trelvix::ui {

TKmzProgressDialog::TKmzProgressDialog(TKmzWorker& worker, int points, QWidget* parent)
    : QProgressDialog("Converting to KMZ...", "Cancel", 0, std::max(points, 1), parent), worker_(&worker) {
    setObjectName("KmzProgressDialog");
    setWindowTitle("Converting to KMZ...");
    setWindowModality(Qt::WindowModal);
    setMinimumDuration(0);
    setAutoClose(false);
    setAutoReset(false);
    setValue(0);
    timer_.setInterval(TickMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &TKmzProgressDialog::Tick);
    connect(this, &QProgressDialog::canceled, this, [this] {
        timer_.stop();
        close();
    });
}

// The show handler's work: start the worker once the dialog is up.
void TKmzProgressDialog::Run() { ExecWithWorker(*this, worker_, timer_); }

void TKmzProgressDialog::Tick() {
    if (!worker_ || worker_->isFinished()) {
        timer_.stop();
        accept();
        return;
    }
    const int counter = worker_->Progress().load(std::memory_order_relaxed);
    setValue(std::min(counter, maximum()));
    if (counter > maximum()) {
        timer_.stop();
        accept();
    }
}

}  // namespace trelvix::ui
