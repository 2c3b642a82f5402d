#pragma once
// Ctrl-C, SIGTERM and SIGHUP (a terminal closed, a logout) close the main
// window as its close box would, then end the program with 128 + the
// signal's number. A download under way is cancelled by the close and the
// program waits for the library, which switches the logger's logging back
// on; killed outright, the program would leave it off.
//
// The handler only writes the signal's number to a socket; the window's
// thread reads it. A second signal ends the program at once. One object at
// a time; it restores the previous handlers when it goes.
#include <QObject>

#include <functional>

class QSocketNotifier;
class QWidget;

namespace trelvix::ui {

class TCloseOnSignal : public QObject {
    Q_OBJECT
public:
    // quit: ends the program with the status given (QCoreApplication::exit).
    explicit TCloseOnSignal(QWidget& window, std::function<void(int status)> quit = {});
    ~TCloseOnSignal() override;
    TCloseOnSignal(const TCloseOnSignal&) = delete;
    TCloseOnSignal& operator=(const TCloseOnSignal&) = delete;

    bool Installed() const { return notifier_ != nullptr; }

private:
    void Arrived();

    QWidget& window_;
    std::function<void(int)> quit_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace trelvix::ui
