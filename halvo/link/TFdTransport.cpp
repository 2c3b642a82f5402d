/*
 * Wraps a file descriptor as a line to a logger. Read waits with poll until a deadline, then
 * returns whatever one read gives, and Write loops until every byte is out. The descriptor is
 * non-blocking and, for a terminal, set raw, so poll alone does the waiting. TSerialTransport
 * checks for a character device both before and after opening, and TPtyTransport keeps its own
 * handle on the terminal side until Disconnect.
 */
#include "halvo/link/TFdTransport.h"

#include "core/app/SafeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace trelvix::halvo {
namespace {

std::string Reason() { return std::strerror(errno); }

// Rates not listed fall back to 115200: 1200 yields B115200, as does 115200 itself.
speed_t BaudConstant(int baud) {
    switch (baud) {
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 230400: return B230400;
    case 460800: return B460800;
    default: return B115200;
    }
}

// A read minimum and timer of zero make read return at once with whatever is buffered, which
// leaves all waiting to the poll in Read.
void MakeRaw(int fd, int baud) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) return;  // not a terminal: nothing to set
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, BaudConstant(baud));
    cfsetospeed(&tio, BaudConstant(baud));
    tcsetattr(fd, TCSANOW, &tio);
}

}  // namespace

TFdTransport::~TFdTransport() { Close(); }

// Setting -1 here makes a later Close do nothing, such as the base destructor's call after
// Disconnect.
void TFdTransport::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

size_t TFdTransport::Read(uint8_t* buffer, size_t size, TMilliseconds timeout) {
    if (fd_ < 0) throw ETransportError(name_ + ": the line is closed");
    // One deadline covers the whole call. If a signal cuts a 500 ms poll short at 200 ms, the next
    // poll waits about the 300 ms left; negative time left is clamped to 0, a poll that only
    // checks.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<TMilliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::max<long>(0, left.count())));
        if (ready < 0) {
            if (errno == EINTR) continue;
            throw ETransportError(name_ + ": " + Reason());
        }
        if (ready == 0) return 0;
        const ssize_t n = ::read(fd_, buffer, size);
        if (n > 0) return static_cast<size_t>(n);
        // Readiness that turns out to have no data (EAGAIN) goes back to poll.
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        // End of file, EIO (the other side of a pseudo-terminal closed) or a
        // hang-up: the logger is gone.
        throw ETransportError(name_ + ": the connection was lost" + (n < 0 ? " (" + Reason() + ")" : ""));
    }
}

void TFdTransport::Write(const void* data, size_t size) {
    if (fd_ < 0) throw ETransportError(name_ + ": the line is closed");
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The descriptor is non-blocking, so a full output queue gives EAGAIN, and up to 2000
            // ms are allowed for room to appear.
            if (errno == EAGAIN) {
                pollfd q{fd_, POLLOUT, 0};
                if (::poll(&q, 1, 2000) <= 0) throw ETransportError(name_ + ": writing timed out");
                continue;
            }
            throw ETransportError(name_ + ": " + Reason());
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
}

void TFdTransport::DiscardInput() {
    // A closed line has nothing to discard.
    if (fd_ >= 0) tcflush(fd_, TCIFLUSH);
}

namespace {

std::string NotADeviceText(const std::string& path, mode_t mode) {
    return path + " is not a serial device: it is " + FileKindText(mode);
}

}  // namespace

std::string NotASerialDevice(const std::string& path) {
    struct stat st {};
    // A path that cannot be looked at yields empty, leaving open to report the reason.
    if (::stat(path.c_str(), &st) != 0 || S_ISCHR(st.st_mode)) return {};
    return NotADeviceText(path, st.st_mode);
}

TSerialTransport::TSerialTransport(const std::string& device, int baud) : TFdTransport(-1, device) {
    if (std::string why = NotASerialDevice(device); !why.empty()) throw ENotADevice(why);
    fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) throw ETransportError("Cannot open " + device + ": " + Reason());
    // What was opened, should the path have changed since it was looked at.
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISCHR(st.st_mode)) {
        Close();
        throw ENotADevice(NotADeviceText(device, st.st_mode));
    }
    MakeRaw(fd_, baud);
}

TPtyTransport::TPtyTransport() : TFdTransport(-1, "pseudo-terminal") {
    // fd_ is stored before the checks, so if grantpt or unlockpt fails the base destructor closes
    // it.
    fd_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0 || ::grantpt(fd_) != 0 || ::unlockpt(fd_) != 0)
        throw ETransportError("Cannot open a pseudo-terminal: " + Reason());
    const char* path = ::ptsname(fd_);
    if (!path) throw ETransportError("Cannot name the pseudo-terminal: " + Reason());
    terminal_ = path;
    name_ = terminal_;
    // Holding the terminal side open ourselves keeps reads from failing with
    // EIO between clients (each client opens and closes it), and lets us set
    // it raw once so no echo or line editing happens.
    keepOpen_ = ::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
    // If the terminal side cannot be opened, construction still succeeds without this handle.
    if (keepOpen_ >= 0) MakeRaw(keepOpen_, 115200);
}

}  // namespace trelvix::halvo

namespace trelvix::halvo {

TPtyTransport::~TPtyTransport() { Disconnect(); }

// After this, Read and Write throw that the line is closed.
void TPtyTransport::Disconnect() {
    if (keepOpen_ >= 0) ::close(keepOpen_);
    keepOpen_ = -1;
    Close();
}

}  // namespace trelvix::halvo
