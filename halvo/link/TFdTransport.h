#pragma once
// Transports over a file descriptor: a serial device (termios, raw, 8N1),
// and the controlling side of a pseudo-terminal, which the emulator holds
// while a client opens the terminal side as if it were a serial device.
#include "halvo/link/TTransport.h"

#include <string>

namespace trelvix::halvo {

class TFdTransport : public TTransport {
public:
    ~TFdTransport() override;
    size_t Read(uint8_t* buffer, size_t size, TMilliseconds timeout) override;
    void Write(const void* data, size_t size) override;
    using TTransport::Write;
    void DiscardInput() override;
    std::string Name() const override { return name_; }
    void Close();

protected:
    TFdTransport(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
    int fd_ = -1;
    std::string name_;
};

// Why `path` cannot be a serial line: it exists and, its links followed, is
// not a character device ("a regular file", "a folder", "a FIFO", ...);
// empty when it is one or does not exist.
std::string NotASerialDevice(const std::string& path);

// A path that names something other than a character device: nothing is
// written to it.
class ENotADevice : public ETransportError {
public:
    using ETransportError::ETransportError;
};

// A serial device, or the terminal side of a pseudo-terminal.
class TSerialTransport final : public TFdTransport {
public:
    // Opens and configures the device (raw bytes, no echo, `baud`); throws
    // ETransportError naming the device and the reason, ENotADevice when it
    // is no character device (a log file named by mistake is never written).
    TSerialTransport(const std::string& device, int baud = 115200);
};

// The controlling side of a new pseudo-terminal.
class TPtyTransport final : public TFdTransport {
public:
    TPtyTransport();
    ~TPtyTransport() override;
    // Both sides closed: a client on the terminal side sees the line go.
    void Disconnect();
    // The path a client opens: /dev/pts/N.
    const std::string& TerminalPath() const { return terminal_; }

private:
    std::string terminal_;
    int keepOpen_ = -1;  // our own handle on the terminal side, see the .cpp
};

}  // namespace trelvix::halvo
