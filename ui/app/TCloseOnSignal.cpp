#include "ui/app/TCloseOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace trelvix::ui {

namespace {

constexpr std::array<int, 3> Signals = {SIGINT, SIGTERM, SIGHUP};
// The socket pair: the handler writes to [0], the notifier reads [1].
int sockets[2] = {-1, -1};
struct sigaction previous[Signals.size()];

void OnSignal(int number) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t n = ::write(sockets[0], &byte, 1);
    errno = saved;
}

}  // namespace

TCloseOnSignal::TCloseOnSignal(QWidget& window, std::function<void(int)> quit)
    : window_(window), quit_(std::move(quit)) {
    if (!quit_) quit_ = [](int status) { QCoreApplication::exit(status); };
    if (sockets[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) return;
    ::fcntl(sockets[0], F_SETFL, O_NONBLOCK);
    notifier_ = new QSocketNotifier(sockets[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TCloseOnSignal::Arrived);
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // A second signal is not held up here: it ends the program as usual.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (size_t i = 0; i < Signals.size(); ++i) sigaction(Signals[i], &action, &previous[i]);
}

TCloseOnSignal::~TCloseOnSignal() {
    if (!notifier_) return;
    for (size_t i = 0; i < Signals.size(); ++i) sigaction(Signals[i], &previous[i], nullptr);
    delete notifier_;
    ::close(sockets[0]);
    ::close(sockets[1]);
    sockets[0] = sockets[1] = -1;
}

void TCloseOnSignal::Arrived() {
    unsigned char number = 0;
    if (::read(sockets[1], &number, 1) != 1) return;
    // The window's close cancels a download and holds the window until the
    // library returned; the exit then ends every event loop, a dialog's too.
    window_.close();
    quit_(128 + number);
}

}  // namespace trelvix::ui
