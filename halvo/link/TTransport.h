#pragma once
// A byte line to a logger: the one interface the protocol talks through, so
// a serial port, a pseudo-terminal and an in-memory fake plug in alike.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace trelvix::halvo {

// The line is gone (device unplugged, other side closed) or failed.
class ETransportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TTransport {
public:
    using TMilliseconds = std::chrono::milliseconds;
    virtual ~TTransport() = default;
    // Reads what has arrived, waiting at most `timeout` for the first byte.
    // Returns 0 when nothing came in time; throws ETransportError when the
    // line is gone.
    virtual size_t Read(uint8_t* buffer, size_t size, TMilliseconds timeout) = 0;
    // Writes everything or throws ETransportError.
    virtual void Write(const void* data, size_t size) = 0;
    // Drops whatever has arrived and not been read.
    virtual void DiscardInput() = 0;
    // What the line is, for messages ("/dev/ttyUSB0").
    virtual std::string Name() const = 0;

    void Write(const std::string& text) { Write(text.data(), text.size()); }
};

}  // namespace trelvix::halvo
