#pragma once
// "Converting to KMZ...": a modal progress dialog that starts the KMZ worker
// when shown and reads its counter every 200 ms. It closes once the counter
// passes the number of points (the walk is done; packing may still run).
// Cancel only closes the dialog; the export goes on.
#include "ui/common/TWorkerProgressDialog.h"

#include <QPointer>

#include <atomic>

namespace trelvix::ui {

class TKmzWorker;

class TKmzProgressDialog : public TWorkerProgressDialog {
    Q_OBJECT
public:
    static constexpr int TickMilliseconds = 200;

    TKmzProgressDialog(TKmzWorker& worker, int points, QWidget* parent);
    // Shows the dialog modally; returns when it closes.
    void Run();

private:
    void Tick() override;

    // The worker's finish handler may free it while the dialog is still up.
    QPointer<TKmzWorker> worker_;
};

}  // namespace trelvix::ui
