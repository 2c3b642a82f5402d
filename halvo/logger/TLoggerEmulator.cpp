/*
 * Plays a logger on a line. Serve reads one NMEA command at a time and hands it to Answer, which
 * handles PMTK605 and PMTK182 queries, settings, logging on and off, erase and memory reads.
 * ReadMemory splits a read into data lines that Send emits, applying the byte faults and pacing.
 * Fault state that ReadMemory sets (stalled_, chattering_, emptyChunksAt_, hungUp_) is acted on by
 * Serve and KeepTalking. SetItem changes a setting and records it with WriteMarker at next_.
 */
#include "halvo/logger/TLoggerEmulator.h"

#include "halvo/link/Nmea.h"
#include "halvo/log/MtkLogFormat.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace trelvix::halvo {
namespace {

// Each data line carries at most this many memory bytes: a 0x1800-byte read goes out as 3 lines.
constexpr size_t BytesPerAnswerLine = 0x800;


}  // namespace

TLoggerEmulator::TLoggerEmulator(std::vector<uint8_t> image, size_t nextAddress, uint32_t format,
                                 TEmulatorFaults faults)
    : image_(std::move(image)), next_(nextAddress), format_(FieldsOf(format)), layoutFlags_(format & ~FieldsOf(format)),
      faults_(faults) {}

void TLoggerEmulator::Serve(TTransport& line, const std::atomic<bool>& stop) {
    // A client that goes away shows as ETransportError, left to the caller.
    TNmeaReader reader(line);
    // Kept so that Trickle can stop in the middle of a sentence.
    stop_ = &stop;
    while (!stop && !hungUp_) {
        const auto command = reader.Next(std::chrono::milliseconds(100));
        // No command within 100 ms: the talking faults repeat at about that interval.
        if (!command) {
            KeepTalking(line);
            continue;
        }
        // Any command ends the empty data lines of the previous read.
        emptyChunksAt_.reset();
        commands_.push_back(*command);
        bytesReceived_ += command->size() + 6;  // "$", "*HH", CR LF
        if (Verbose) std::fprintf(stderr, "halvo-emulator: <- %s\n", command->c_str());
        // A stalled emulator still records commands but answers none.
        if (!stalled_) Answer(line, *command);
    }
}

void TLoggerEmulator::Send(TTransport& line, const std::string& body, bool memoryAnswer) {
    std::string s = NmeaSentence(body);
    if (memoryAnswer) {
        // Faults hit the data lines only, so that a client sees them where it
        // matters: in the middle of a transfer.
        std::string out;
        out.reserve(s.size());
        for (char c : s) {
            ++memoryBytesSent_;
            // The counter runs over all memory answers and counts dropped bytes too: with
            // DropEvery 100, the 100th, 200th… byte ever sent is dropped. A byte due for both
            // faults is dropped.
            if (faults_.DropEvery && memoryBytesSent_ % faults_.DropEvery == 0) continue;
            if (faults_.CorruptEvery && memoryBytesSent_ % faults_.CorruptEvery == 0) c = static_cast<char>(c ^ 0x04);
            out.push_back(c);
        }
        s.swap(out);
    }
    // Trickle takes precedence over Baud and counts bytesSent_ itself, hence the early return.
    if (memoryAnswer && faults_.TrickleMs > 0) {
        Trickle(line, s);
        return;
    }
    bytesSent_ += s.size();
    if (faults_.Baud <= 0) {
        line.Write(s);
        return;
    }
    // Paced in slices, as a UART would deliver them.
    const double bytesPerSecond = faults_.Baud / 10.0;
    const auto start = std::chrono::steady_clock::now();
    constexpr size_t Slice = 256;
    for (size_t at = 0; at < s.size(); at += Slice) {
        const size_t n = std::min(Slice, s.size() - at);
        line.Write(s.data() + at, n);
        // Deadlines run from the start, so sleep overshoot does not add up: at 960 bytes/s the
        // first 256-byte slice is due about 0.27 s after the start.
        const auto due = start + std::chrono::duration<double>((at + n) / bytesPerSecond);
        std::this_thread::sleep_until(due);
    }
}

void TLoggerEmulator::Trickle(TTransport& line, const std::string& bytes) {
    for (char c : bytes) {
        // Checked before every byte so that a slow trickle ends soon after stop.
        if (stop_ && *stop_) return;
        line.Write(&c, 1);
        ++bytesSent_;
        std::this_thread::sleep_for(std::chrono::milliseconds(faults_.TrickleMs));
    }
}

void TLoggerEmulator::KeepTalking(TTransport& line) {
    if (chattering_) Send(line, "GPGGA,070000.000,4715.0000,N,00830.0000,E,1,08,1.0,400.0,M,47.0,M,,");
    // A data line at the last read's address, with no bytes.
    if (emptyChunksAt_) Send(line, "PMTK182,8," + Hex8(*emptyChunksAt_) + ",");
}

void TLoggerEmulator::Answer(TTransport& line, const std::string& command) {
    const std::vector<std::string> f = Fields(command);
    if (f[0] == "PMTK605") {
        Send(line, "PMTK705," + Firmware);
        return;
    }
    // Other PMTK commands are refused with flag 1; anything else gets no answer.
    if (f[0] != "PMTK182" || f.size() < 2) {
        if (f[0].rfind("PMTK", 0) == 0 && f[0].size() > 4)
            Send(line, "PMTK001," + f[0].substr(4) + ",1");  // not supported
        return;
    }
    const std::string& op = f[1];
    if (op == "2" && f.size() >= 3) {  // query
        const int what = std::atoi(f[2].c_str());
        std::string value;
        switch (what) {
        case 2: value = Hex8(format_); break;                 // log format
        case 3: value = std::to_string(period_); break;       // period, tenths of s
        case 4: value = std::to_string(distance_); break;     // distance criterion, tenths of m
        case 5: value = std::to_string(speed_); break;        // speed criterion, tenths of km/h
        case 6: value = std::to_string(whenFull_); break;     // overwrite (1) / stop when full (2)
        case 7: value = Hex8(logging_ ? 0x02 : 0x00); break;  // status: logging on
        case 8: value = Hex8(next_); break;                   // next write address
        case 9: value = Hex8(image_.size()); break;           // flash size in bytes
        case 10: value = Hex8(0); break;                      // record count, not kept
        // An unknown query item gets a failure acknowledgement and no value.
        default: Send(line, "PMTK001,182,2,1"); return;
        }
        // The value sentence comes first, then the acknowledgement with flag 3.
        Send(line, "PMTK182,3," + f[2] + "," + value);
        Send(line, "PMTK001,182,2,3");
    } else if (op == "1" && f.size() >= 4) {
        SetItem(line, std::atoi(f[2].c_str()), f[3]);
    } else if (op == "4" || op == "5") {
        // 4 turns logging on and 5 turns it off; both are acknowledged.
        logging_ = op == "4";
        Send(line, "PMTK001,182," + op + ",3");
    } else if (op == "6") {
        Erase();
        Send(line, "PMTK001,182,6,3");
    } else if (op == "7" && f.size() >= 4) {
        // Address and size are hex; text that is not hex reads as 0.
        const size_t address = std::strtoul(f[2].c_str(), nullptr, 16);
        const size_t size = std::strtoul(f[3].c_str(), nullptr, 16);
        ReadMemory(line, address, size);
    } else {
        Send(line, "PMTK001,182," + op + ",1");
    }
}

void TLoggerEmulator::ReadMemory(TTransport& line, size_t address, size_t size) {
    // Every read counts, even the ones that stall or chatter, and numbering starts at 0.
    const int read = reads_++;
    // With StallAfterReads 2, reads 0 and 1 are answered; from read 2 on, nothing more is
    // answered.
    if (faults_.StallAfterReads >= 0 && read >= faults_.StallAfterReads) {
        stalled_ = true;
        return;
    }
    // The read gets no data and no acknowledgement; from then on KeepTalking sends position
    // sentences.
    if (faults_.Chatter) {
        chattering_ = true;
        return;
    }
    // Only the address is kept; KeepTalking repeats empty lines for it until the next command.
    if (faults_.EmptyChunks) {
        emptyChunksAt_ = address;
        return;
    }
    std::string answer;
    for (size_t at = 0; at < size; at += BytesPerAnswerLine) {
        const size_t n = std::min(BytesPerAnswerLine, size - at);
        // Bytes past the image's end read as 0xFF, like erased flash.
        std::vector<uint8_t> chunk(n, 0xFF);
        for (size_t i = 0; i < n; ++i)
            if (address + at + i < image_.size()) chunk[i] = image_[address + at + i];
        const std::string body = "PMTK182,8," + Hex8(address + at) + "," + HexText(chunk.data(), n);
        // On the disconnect read, lines are gathered without faults and sent only in part below.
        if (read == faults_.DisconnectAtRead) {
            answer += NmeaSentence(body);
            continue;
        }
        Send(line, body, true);
    }
    if (read == faults_.DisconnectAtRead) {
        // Half the answer, then the line goes dead.
        line.Write(answer.data(), answer.size() / 2);
        bytesSent_ += answer.size() / 2;
        // Ends the Serve loop.
        hungUp_ = true;
        return;
    }
    Send(line, "PMTK001,182,7,3");
}

void TLoggerEmulator::SetItem(TTransport& line, int item, const std::string& text) {
    char* end = nullptr;
    // The format item is read as hex, the others as decimal.
    const unsigned long value = std::strtoul(text.c_str(), &end, item == 2 ? 16 : 10);
    // The whole text must be a number; empty text is refused.
    const bool number = !text.empty() && end && *end == '\0';
    // Items other than 2 to 6 have no setting and are refused.
    uint32_t* setting = item == 2 ? &format_ : item == 3 ? &period_ : item == 4 ? &distance_ : item == 5 ? &speed_
                        : item == 6 ? &whenFull_ : nullptr;
    // Overwrite mode takes only 1 or 2. A format may hold only known fields.
    const bool valid = setting && number && (item != 6 || value == 1 || value == 2) &&
                       (item != 2 || (value & ~KnownFields) == 0);
    if (!valid || item == faults_.RefuseSetting) {
        Send(line, "PMTK001,182,1,2");  // failed
        return;
    }
    *setting = static_cast<uint32_t>(value);
    // The marker kinds are the item numbers: 2 format, 3 period, 4 distance,
    // 5 speed, 6 overwrite.
    WriteMarker(static_cast<uint8_t>(item), item == 2 ? *setting | layoutFlags_ : *setting);
    Send(line, "PMTK001,182,1,3");
}

void TLoggerEmulator::WriteMarker(uint8_t kind, uint32_t value) {
    const size_t inSector = next_ % SectorSize;
    // Skipped when next_ lies in a sector header, when the marker would cross the sector's end, or
    // when it would pass the image's end.
    if (inSector < SectorHeaderSize || inSector + MarkerSize > SectorSize || next_ + MarkerSize > image_.size()) return;
    uint8_t* m = image_.data() + next_;
    std::fill(m, m + 7, 0xAA);
    m[7] = kind;
    // Value in little-endian order: 0x1D gives bytes 1D 00 00 00.
    for (int i = 0; i < 4; ++i) m[8 + i] = static_cast<uint8_t>(value >> (8 * i));
    std::fill(m + 12, m + 16, 0xBB);
    next_ += MarkerSize;
}

// Settings and counters stay as they were; only the memory and the next-write address are reset.
void TLoggerEmulator::Erase() {
    std::fill(image_.begin(), image_.end(), 0xFF);
    next_ = 0;
    erased_ = true;
}

}  // namespace trelvix::halvo
