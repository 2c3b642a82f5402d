#pragma once
// "Mapping Photograph...": the modal progress window of an automatic photo
// mapping. It starts the worker when shown, shows the photos done every
// 200 ms, and closes only when the worker has ended, so nothing reaches the
// track table while the worker edits it. Cancel clears the Mapping-run flag:
// the worker stops after the photo it is on, and the window waits for that.
#include "ui/common/TWorkerProgressDialog.h"

#include <QPointer>

#include <atomic>

namespace trelvix::ui {

class TPhotoMappingWorker;

class TPhotoProgressDialog : public TWorkerProgressDialog {
    Q_OBJECT
public:
    static constexpr int TickMilliseconds = 200;

    TPhotoProgressDialog(TPhotoMappingWorker& worker, std::atomic<bool>& run, QWidget* parent);
    // Shows the window modally; returns when the worker has ended.
    void Run();

protected:
    // Escape and the window's close box ask to stop, as Cancel does.
    void reject() override { Cancel(); }
    void closeEvent(QCloseEvent* event) override;

private:
    void Tick() override;
    void Cancel();

    QPointer<TPhotoMappingWorker> worker_;
    std::atomic<bool>& run_;
};

}  // namespace trelvix::ui
