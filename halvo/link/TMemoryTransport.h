#pragma once
// An in-memory line between two ends, for tests and for running the
// emulator inside a test process: what one end writes the other reads.
#include "halvo/link/TTransport.h"

#include <memory>

namespace trelvix::halvo {

class TMemoryTransport final : public TTransport {
public:
    // Two connected ends.
    static std::pair<std::unique_ptr<TMemoryTransport>, std::unique_ptr<TMemoryTransport>> Pair();
    ~TMemoryTransport() override;

    size_t Read(uint8_t* buffer, size_t size, TMilliseconds timeout) override;
    void Write(const void* data, size_t size) override;
    using TTransport::Write;
    void DiscardInput() override;
    std::string Name() const override { return "memory line"; }
    // Hangs up: the other end's reads and writes then fail.
    void Close();

private:
    struct TShared;
    TMemoryTransport(std::shared_ptr<TShared> shared, int side) : shared_(std::move(shared)), side_(side) {}
    std::shared_ptr<TShared> shared_;
    int side_;
};

}  // namespace trelvix::halvo
