#pragma once
// The logger's side of the conversation, as a client speaks it: identify,
// query, logging on/off, read memory in blocks (each block retried on a
// timeout or damaged data), erase.
#include "halvo/link/Nmea.h"
#include "halvo/link/TTransport.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace trelvix::halvo {

enum class TLinkFailure { NoAnswer, Timeout, Lost, BadData, Cancelled };

class ELinkError : public std::runtime_error {
public:
    ELinkError(TLinkFailure kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    TLinkFailure Kind() const { return kind_; }

private:
    TLinkFailure kind_;
};

struct TLinkTimeouts {
    // How long a sentence may take to come. A block waits this long for each
    // of its lines; a block that times out is asked for once more, so a
    // logger that goes silent costs two such waits before the error.
    TTransport::TMilliseconds Answer{2000};
    // Each attempt at a block also has a deadline of its own, sized from the
    // block and Baud (see TMtkClient::BlockTime). A block that fails (damaged,
    // incomplete, overdue) is asked for up to BlockAttempts times in all.
    int BlockAttempts = 3;
    TTransport::TMilliseconds Erase{30000};
    int Baud = 115200;  // the line's rate in bits per second
};

class TMtkClient {
public:
    static constexpr size_t BlockSize = 0x10000;  // bytes asked for in one read
    static constexpr size_t AnswerLineBytes = 0x800;  // memory bytes in one answer line, at most

    // cancel: when it turns true, the wait in hand ends with
    // ELinkError(Cancelled); a block being read is let run out first, so the
    // logger is left ready for the next command.
    TMtkClient(TTransport& line, TLinkTimeouts timeouts = {}, const std::atomic<bool>* cancel = nullptr)
        : line_(line), reader_(line), timeouts_(timeouts), cancel_(cancel) {}

    // A flag to watch from now on, or none (the commands that put the
    // logger back as it was must not be cut short by the cancel that ended
    // the transfer).
    void WatchCancel(const std::atomic<bool>* cancel) { cancel_ = cancel; }

    // Asks for the firmware release; true when a logger answers within `wait`.
    bool Identify(TTransport::TMilliseconds wait);
    // The release answer's fields after PMTK705 (firmware, build, model, ...),
    // joined by commas; empty before a logger answered.
    const std::string& Firmware() const { return firmware_; }
    // A log query (PMTK182,2,n); its value text. Throws ELinkError.
    std::string Query(int what);
    // Like Query, but nullopt when the logger does not know the query.
    std::optional<std::string> TryQuery(int what);
    void SetLogging(bool on);
    // A log setting (PMTK182,1,item,value); throws ELinkError(BadData) when
    // the logger refuses it, Timeout when it does not confirm.
    void SetItem(int item, const std::string& value);
    void Erase();
    // Reads [address, address + size) into out (appended). progress(done, total)
    // after each block. Throws ELinkError when a block fails every attempt.
    void ReadMemory(size_t address, size_t size, std::vector<uint8_t>& out,
                    const std::function<void(size_t, size_t)>& progress = {});

    size_t Retries() const { return retries_; }
    // Memory bytes received in whole blocks since the client was made.
    size_t BytesRead() const { return bytesRead_; }
    // The deadline of one attempt at a block of `size` bytes: the answer
    // timeout, then twice the time its answer takes on the line.
    TTransport::TMilliseconds BlockTime(size_t size) const;

private:
    void Send(const std::string& body);
    // The next sentence within `wait`, looking at the cancel flag at least
    // every CancelPoll; throws ELinkError(Cancelled) once it is set.
    std::optional<std::string> Next(TTransport::TMilliseconds wait);
    void ThrowIfCancelled() const;
    // The next sentence that starts with `prefix`; nullopt on time out.
    std::optional<std::string> Await(const std::string& prefix, TTransport::TMilliseconds wait);
    // Waits for the acknowledgement of a PMTK182 command; throws on a refusal.
    void AwaitAck(const std::string& op, TTransport::TMilliseconds wait);
    using Clock = std::chrono::steady_clock;
    enum class TBlockEnd { Whole, Damaged, Silent, Overdue };
    TBlockEnd ReadBlock(size_t address, size_t size, Clock::time_point deadline, std::vector<uint8_t>& out,
                        std::string& why);
    void Drain(Clock::time_point until);
    // How long `bytes` take on the line at its rate.
    TTransport::TMilliseconds LineTime(size_t bytes) const;

    TTransport& line_;
    TNmeaReader reader_;
    TLinkTimeouts timeouts_;
    const std::atomic<bool>* cancel_ = nullptr;
    size_t retries_ = 0;
    size_t bytesRead_ = 0;
    std::string firmware_;
};

}  // namespace trelvix::halvo
