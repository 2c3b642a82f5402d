#include "halvo/link/TMtkClient.h"

#include <chrono>
#include <cmath>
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
        const auto answer = Await("PMTK705,", wait);
        if (answer) firmware_ = answer->substr(std::string("PMTK705,").size());
        return answer.has_value();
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

void TMtkClient::SetItem(int item, const std::string& value) {
    Send("PMTK182,1," + std::to_string(item) + "," + value);
    AwaitAck("1", timeouts_.Answer);
}

void TMtkClient::Erase() {
    Send("PMTK182,6,1");
    AwaitAck("6", timeouts_.Erase);
}

TMilliseconds TMtkClient::LineTime(size_t bytes) const {
    const double seconds = static_cast<double>(bytes) * 10 / std::max(timeouts_.Baud, 1);
    return TMilliseconds(static_cast<long long>(std::ceil(seconds * 1000)));
}

// The block's answer on the line: two hex digits a byte, a frame of at most
// 32 bytes for every line of AnswerLineBytes, and the closing acknowledgement;
// given twice its time on the line (a logger may send slower than its line
// runs), after the answer timeout its first line may take.
TMilliseconds TMtkClient::BlockTime(size_t size) const {
    const size_t lines = (size + AnswerLineBytes - 1) / AnswerLineBytes;
    return timeouts_.Answer + 2 * LineTime(2 * size + 32 * lines + 32);
}

// Lets the rest of a failed block pass, so that the next attempt does not
// read stale lines: until its closing acknowledgement, until its data lines
// pause for longer than one line takes, or until `until` (at least one
// such pause). Position sentences in between do not hold it up.
void TMtkClient::Drain(Clock::time_point until) {
    const TMilliseconds pause = std::min(timeouts_.Answer, 2 * LineTime(2 * AnswerLineBytes + 32));
    until = std::max(until, Clock::now() + pause);
    auto lastData = Clock::now();
    try {
        for (auto now = Clock::now(); now < until; now = Clock::now()) {
            const auto s = reader_.Next(std::min(pause, std::chrono::duration_cast<TMilliseconds>(until - now)));
            if (!s || StartsWith(*s, "PMTK001,182,7,")) break;
            if (StartsWith(*s, "PMTK182,8,")) lastData = Clock::now();
            else if (Clock::now() - lastData > pause) break;
        }
    } catch (const ETransportError&) {
    }
    reader_.Reset();
}

TMtkClient::TBlockEnd TMtkClient::ReadBlock(size_t address, size_t size, Clock::time_point deadline,
                                            std::vector<uint8_t>& out, std::string& why) {
    Send("PMTK182,7," + Hex8(address) + "," + Hex8(size));
    std::string bytes;
    size_t expect = address;
    const size_t badBefore = reader_.BadSentences();
    for (;;) {
        // Each line within the answer timeout, and the whole block by its
        // deadline: a logger that keeps talking without finishing (position
        // sentences, empty data lines) is not waited for without end.
        const auto left = std::chrono::ceil<TMilliseconds>(deadline - Clock::now());
        const bool overdue = left < timeouts_.Answer;  // the deadline comes before the answer timeout
        const auto s = left.count() > 0 ? Next(overdue ? left : timeouts_.Answer) : std::nullopt;
        if (!s) {
            why = "The logger stopped answering at address 0x" + Hex8(expect);
            if (overdue) {
                char seconds[32];
                std::snprintf(seconds, sizeof seconds, "%.1f", BlockTime(size).count() / 1000.0);
                why += std::string(": the block did not arrive within ") + seconds + " s";
            }
            return overdue ? TBlockEnd::Overdue : TBlockEnd::Silent;
        }
        if (reader_.BadSentences() != badBefore) {
            why = "Damaged data from the logger near address 0x" + Hex8(expect);
            return TBlockEnd::Damaged;
        }
        if (StartsWith(*s, "PMTK001,182,7,")) {
            if (expect != address + size || Fields(*s).at(3) != "3") {
                why = "The logger sent an incomplete block at address 0x" + Hex8(address);
                return TBlockEnd::Damaged;
            }
            const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
            out.insert(out.end(), p, p + bytes.size());
            bytesRead_ += bytes.size();
            return TBlockEnd::Whole;
        }
        if (!StartsWith(*s, "PMTK182,8,")) continue;  // position sentences and the like
        const std::vector<std::string> f = Fields(*s);
        std::string chunk;
        if (f.size() != 4 || std::strtoul(f[2].c_str(), nullptr, 16) != expect || !HexBytes(f[3], chunk) ||
            expect + chunk.size() > address + size) {
            why = "The logger sent data out of order at address 0x" + Hex8(expect);
            return TBlockEnd::Damaged;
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
        TBlockEnd end = TBlockEnd::Silent;
        ThrowIfCancelled();
        for (int attempt = 0; attempt < timeouts_.BlockAttempts && end != TBlockEnd::Whole; ++attempt) {
            if (attempt > 0) ++retries_;
            const auto deadline = Clock::now() + BlockTime(n);
            try {
                end = ReadBlock(at, n, deadline, out, why);
            } catch (const ELinkError& e) {
                // The block in hand runs out before the logger hears from us again.
                if (e.Kind() == TLinkFailure::Cancelled) Drain(deadline);
                throw;
            }
            if (end == TBlockEnd::Whole) break;
            Drain(deadline);
            // A logger that went silent stays silent: a second wait of the
            // same length would only double the time before the message.
            if (end == TBlockEnd::Silent && attempt >= 1) break;
        }
        if (end != TBlockEnd::Whole)
            throw ELinkError(end == TBlockEnd::Damaged ? TLinkFailure::BadData : TLinkFailure::Timeout, why);
        if (progress) progress(b + 1, blocks);
    }
}

}  // namespace trelvix::halvo
