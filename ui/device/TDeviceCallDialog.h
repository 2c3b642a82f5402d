#pragma once
// A device library call run off the window's thread behind a modal busy
// indicator: the window keeps repainting, nothing else can start, and the
// indicator shows the blocks received so far. It cannot be cancelled (the
// library has no way to stop a call); the library's own timeouts end it.
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <functional>

namespace trelvix::ui {

class TDeviceCallDialog : public QProgressDialog {
    Q_OBJECT
public:
    static constexpr int TickMilliseconds = 100;

    // The blocks counters the call's progress callback fills.
    struct TCounters {
        std::atomic<int32_t> Done{0};
        std::atomic<int32_t> Total{0};
    };
    using TCall = std::function<int32_t(TCounters&)>;

    TDeviceCallDialog(const QString& text, QWidget* parent);
    // Runs `call` on a worker thread while the dialog shows; returns its result.
    int32_t Run(const TCall& call);

protected:
    void reject() override;  // Escape and the close box do nothing while the call runs

private:
    void Tick();

    QString text_;
    TCounters counters_;
    QTimer timer_;
    bool running_ = false;
};

}  // namespace trelvix::ui
