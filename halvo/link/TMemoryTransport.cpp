/*
 * Joins two ends through one shared state. What an end writes is appended to the other end's inbox
 * under a single lock, and a read waits on the condition variable until bytes arrive or the line
 * hangs up. Closing or destroying either end sets a flag both share, so both ends stop.
 */
#include "halvo/link/TMemoryTransport.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace trelvix::halvo {

struct TMemoryTransport::TShared {
    std::mutex Lock;
    std::condition_variable Arrived;
    std::deque<uint8_t> Inbox[2];  // Inbox[side]: bytes for that side to read
    bool Closed = false;
};

// Both ends hold the state through shared_ptr, so it lives until the last end is gone.
std::pair<std::unique_ptr<TMemoryTransport>, std::unique_ptr<TMemoryTransport>> TMemoryTransport::Pair() {
    auto shared = std::make_shared<TShared>();
    return {std::unique_ptr<TMemoryTransport>(new TMemoryTransport(shared, 0)),
            std::unique_ptr<TMemoryTransport>(new TMemoryTransport(shared, 1))};
}

TMemoryTransport::~TMemoryTransport() { Close(); }

void TMemoryTransport::Close() {
    std::lock_guard lock(shared_->Lock);
    shared_->Closed = true;
    shared_->Arrived.notify_all();
}

size_t TMemoryTransport::Read(uint8_t* buffer, size_t size, TMilliseconds timeout) {
    std::unique_lock lock(shared_->Lock);
    std::deque<uint8_t>& inbox = shared_->Inbox[side_];
    shared_->Arrived.wait_for(lock, timeout, [&] { return !inbox.empty() || shared_->Closed; });
    // Bytes already queued are still handed out after a hang-up, so only an empty inbox reports
    // the loss. A read of size 3 from 5 queued bytes returns 3 and leaves 2.
    if (inbox.empty()) {
        if (shared_->Closed) throw ETransportError("memory line: the connection was lost");
        return 0;
    }
    size_t n = 0;
    while (n < size && !inbox.empty()) {
        buffer[n++] = inbox.front();
        inbox.pop_front();
    }
    return n;
}

void TMemoryTransport::Write(const void* data, size_t size) {
    std::lock_guard lock(shared_->Lock);
    if (shared_->Closed) throw ETransportError("memory line: the connection was lost");
    const auto* p = static_cast<const uint8_t*>(data);
    shared_->Inbox[1 - side_].insert(shared_->Inbox[1 - side_].end(), p, p + size);
    shared_->Arrived.notify_all();
}

void TMemoryTransport::DiscardInput() {
    std::lock_guard lock(shared_->Lock);
    shared_->Inbox[side_].clear();
}

}  // namespace trelvix::halvo
