#pragma once
// A device library call run off the window's thread behind a modal progress
// dialog: the window keeps repainting, nothing else can start, and the bar
// follows the blocks received so far (busy until the library names a total).
//
// A call that can be stopped gets a Cancel button; Cancel, Escape and the
// close box then ask the library to stop after the block in hand, and the
// dialog stays until the call has returned (the library switches the
// logger's logging back on on its way out). A call that cannot be stopped
// (an erase) has no Cancel, and Escape and the close box do nothing.
#include "ui/common/TWorkerProgressDialog.h"

#include <atomic>
#include <cstdint>
#include <functional>

class QProgressBar;
class QPushButton;

namespace trelvix::ui {

class TDeviceCallDialog : public TWorkerProgressDialog {
    Q_OBJECT
public:
    static constexpr int TickMilliseconds = 100;

    // The blocks counters the call's progress callback fills.
    struct TCounters {
        std::atomic<int32_t> Done{0};
        std::atomic<int32_t> Total{0};
    };
    using TCall = std::function<int32_t(TCounters&)>;
    using TCancel = std::function<void()>;

    // cancel: asks the running call to stop; empty for a call that cannot be
    // stopped.
    TDeviceCallDialog(const QString& text, QWidget* parent, TCancel cancel = {});
    // Runs `call` on a worker thread while the dialog shows; returns its result.
    int32_t Run(const TCall& call);
    // Asks the call to stop, once for all; nothing when it cannot be stopped.
    void RequestCancel();
    bool CancelRequested() const { return cancelRequested_; }

protected:
    void reject() override;  // Escape and the close box

private:
    void Tick() override;

    QString text_;
    TCancel cancel_;
    TCounters counters_;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    bool running_ = false;
    bool cancelRequested_ = false;
};

}  // namespace trelvix::ui
