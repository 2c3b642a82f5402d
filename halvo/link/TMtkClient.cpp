#include "halvo/link/TMtkClient.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace trelvix::halvo {
namespace {

using Clock = std::chrono::steady_clock;
using TMilliseconds = TTransport::TMilliseconds;

// How often a wait looks at the cancel flag: a cancel is seen within this.
constexpr TMilliseconds CancelPoll{100};

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

void TMtkClient::Send(const std::string& body) { line_.Write(NmeaSentence(body)); }

void TMtkClient::ThrowIfCancelled() const {
    if (cancel_ && cancel_->load()) throw ELinkError(TLinkFailure::Cancelled, "The download was cancelled");
}

std::optional<std::string> TMtkClient::Next(TMilliseconds wait) {
    const auto deadline = Clock::now() + wait;
    for (;;) {
        ThrowIfCancelled();
        const auto left = std::chrono::duration_cast<TMilliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return std::nullopt;
        // A sentence begun in one slice completes in the next: the reader
        // keeps what has arrived.
        if (auto s = reader_.Next(cancel_ ? std::min(left, CancelPoll) : left)) return s;
    }
}

std::optional<std::string> TMtkClient::Await(const std::string& prefix, TMilliseconds wait) {
    const auto deadline = Clock::now() + wait;
    for (;;) {
        const auto left = std::chrono::duration_cast<TMilliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return std::nullopt;
        auto s = Next(left);
        if (!s) return std::nullopt;
        if (StartsWith(*s, prefix)) return s;
    }
}

bool TMtkClient::Identify(TMilliseconds wait) {
    try {
        reader_.Reset();
        Send("PMTK605");
        return Await("PMTK705,", wait).has_value();
    } catch (const ETransportError&) {
        return false;
    }
}

std::optional<std::string> TMtkClient::TryQuery(int what) {
    const std::string id = std::to_string(what);
    Send("PMTK182,2," + id);
    const auto deadline = Clock::now() + timeouts_.Answer;
    for (;;) {
        const auto left = std::chrono::duration_cast<TMilliseconds>(deadline - Clock::now());
        const auto s = left.count() > 0 ? Next(left) : std::nullopt;
        if (!s) throw ELinkError(TLinkFailure::Timeout, "The logger did not answer the query " + id + " in time");
        if (StartsWith(*s, "PMTK182,3," + id + ",")) {
            Await("PMTK001,182,2,", TMilliseconds(200));  // its acknowledgement, if any
            return Fields(*s).at(3);
        }
        if (StartsWith(*s, "PMTK001,182,2,")) {
            const std::string flag = Fields(*s).at(3);
            if (flag != "3") return std::nullopt;  // invalid or unsupported
        }
    }
}

std::string TMtkClient::Query(int what) {
    auto value = TryQuery(what);
    if (!value) throw ELinkError(TLinkFailure::BadData, "The logger refused the query " + std::to_string(what));
    return *value;
}

void TMtkClient::AwaitAck(const std::string& op, TMilliseconds wait) {
    const auto ack = Await("PMTK001,182," + op + ",", wait);
    if (!ack) throw ELinkError(TLinkFailure::Timeout, "The logger did not confirm the command in time");
    const std::vector<std::string> f = Fields(*ack);
    if (f.size() < 4 || f[3] != "3") throw ELinkError(TLinkFailure::BadData, "The logger refused the command");
}

void TMtkClient::SetLogging(bool on) {
    Send(on ? "PMTK182,4" : "PMTK182,5");
    AwaitAck(on ? "4" : "5", timeouts_.Answer);
}

void TMtkClient::Erase() {
    Send("PMTK182,6,1");
    AwaitAck("6", timeouts_.Erase);
}

// Lets the rest of a failed block pass (or time out) so the next attempt
// does not read stale lines.
void TMtkClient::Drain() {
    const auto until = Clock::now() + TMilliseconds(2000);
    try {
        while (auto s = reader_.Next(TMilliseconds(150)))
            if (StartsWith(*s, "PMTK001,182,7,") || Clock::now() > until) break;
    } catch (const ETransportError&) {
    }
    reader_.Reset();
}

bool TMtkClient::ReadBlock(size_t address, size_t size, std::vector<uint8_t>& out, std::string& why,
                           TLinkFailure& kind) {
    Send("PMTK182,7," + Hex8(address) + "," + Hex8(size));
    std::string bytes;
    size_t expect = address;
    const size_t badBefore = reader_.BadSentences();
    for (;;) {
        const auto s = Next(timeouts_.Answer);
        if (!s) {
            kind = TLinkFailure::Timeout;
            why = "The logger stopped answering at address 0x" + Hex8(expect);
            return false;
        }
        if (reader_.BadSentences() != badBefore) {
            kind = TLinkFailure::BadData;
            why = "Damaged data from the logger near address 0x" + Hex8(expect);
            return false;
        }
        if (StartsWith(*s, "PMTK001,182,7,")) {
            if (expect != address + size || Fields(*s).at(3) != "3") {
                kind = TLinkFailure::BadData;
                why = "The logger sent an incomplete block at address 0x" + Hex8(address);
                return false;
            }
            const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
            out.insert(out.end(), p, p + bytes.size());
            return true;
        }
        if (!StartsWith(*s, "PMTK182,8,")) continue;  // position sentences and the like
        const std::vector<std::string> f = Fields(*s);
        std::string chunk;
        if (f.size() != 4 || std::strtoul(f[2].c_str(), nullptr, 16) != expect || !HexBytes(f[3], chunk) ||
            expect + chunk.size() > address + size) {
            kind = TLinkFailure::BadData;
            why = "The logger sent data out of order at address 0x" + Hex8(expect);
            return false;
        }
        bytes += chunk;
        expect += chunk.size();
    }
}

void TMtkClient::ReadMemory(size_t address, size_t size, std::vector<uint8_t>& out,
                            const std::function<void(size_t, size_t)>& progress) {
    const size_t blocks = (size + BlockSize - 1) / BlockSize;
    for (size_t b = 0; b < blocks; ++b) {
        const size_t at = address + b * BlockSize;
        const size_t n = std::min(BlockSize, address + size - at);
        std::string why;
        TLinkFailure kind = TLinkFailure::Timeout;
        bool done = false;
        ThrowIfCancelled();
        for (int attempt = 0; attempt < timeouts_.BlockAttempts && !done; ++attempt) {
            if (attempt > 0) ++retries_;
            try {
                done = ReadBlock(at, n, out, why, kind);
            } catch (const ELinkError& e) {
                // The block in hand runs out before the logger hears from us again.
                if (e.Kind() == TLinkFailure::Cancelled) Drain();
                throw;
            }
            if (!done) Drain();
            // A logger that went silent stays silent: a second wait of the
            // same length would only double the time before the message.
            if (!done && kind == TLinkFailure::Timeout && attempt >= 1) break;
        }
        if (!done) throw ELinkError(kind, why);
        if (progress) progress(b + 1, blocks);
    }
}

}  // namespace trelvix::halvo
